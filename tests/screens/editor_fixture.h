// The attribute editor and the domain editor over a scenario: the knowledge base screen that
// opens them and the main screen stand in as stubs that pass straight through, so that a test
// follows the editors from their entry to their return.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "model/knowledge_base.h"
#include "screens/attribute_editor.h"
#include "screens/dispatcher.h"
#include "screens/domain_editor.h"
#include "screens/report_menu.h"
#include "screens/report_viewer.h"
#include "screens/session.h"
#include "tests/support/scenario.h"
#include "tui/guards.h"

namespace kav::screens {

// A screen that hands on to `first` on its first visit and leaves the program on the next.
class PassScreen : public Screen {
 public:
  PassScreen(Session& session, ScreenId first) : s_(session), first_(first) {}
  void Run(bool) override {
    // What the screen it comes back from queued for it.
    tui::CommandQueue& cmds = s_.ui.cmds;
    if (cmds.Queued() > 0) {
      const tui::CmdState state(cmds);
      tui::CmdSet all;
      for (int c = 0; c < 64; ++c) all.Add(static_cast<tui::Cmd>(c));
      cmds.SetCmds(all);
      while (cmds.Queued() > 0) {
        cmds.GetCmd();
        passed.push_back(cmds.CurCmd());
      }
    }
    s_.next = visits++ == 0 ? first_ : ScreenId::Leave;
  }
  int visits = 0;
  std::vector<tui::Cmd> passed;

 private:
  Session& s_;
  ScreenId first_;
};

class EditorTest : public ::testing::Test, protected test_support::Scenario {
 protected:
  EditorTest()
      : session_(*ui, *kb, errors, Dir() + "/", ""),
        reports_(session_, Dir() + "/KAV_RPT"),
        att_editor_(session_, reports_),
        dom_editor_(session_, reports_),
        viewer_(session_, reports_) {
    dispatcher_.Register(ScreenId::Main, main_stub_);
    dispatcher_.Register(ScreenId::KnowledgeBase, kb_stub_);
    dispatcher_.Register(ScreenId::AttributeEditor, att_editor_);
    dispatcher_.Register(ScreenId::DomainEditor, dom_editor_);
    dispatcher_.Register(ScreenId::Report, viewer_);
  }

  // The attribute of that name; 0 when there is none.
  int Att(std::string_view name) const {
    for (int a = 1; a <= kb->max_att; ++a)
      if (kb->A(a).free == 0 && kb->A(a).text.Name() == name) return a;
    return 0;
  }
  // The attribute editor opened on the attribute, as the knowledge base screen opens it, run
  // on the keys; the screen shown when the last key was read stays readable.
  void Edit(std::string_view name, std::string_view keys) {
    Restart();
    session_.cur_att = Att(name);
    ASSERT_NE(session_.cur_att, 0) << name;
    Keys(keys);
    try {
      dispatcher_.RunScreens();
    } catch (const platform::KeyScriptExhausted&) {
    }
  }
  // The domain editor alone on the attribute's domain.
  void EditDomain(std::string_view name, std::string_view keys) {
    Restart();
    session_.cur_att = Att(name);
    ASSERT_NE(session_.cur_att, 0) << name;
    Keys(keys);
    try {
      dom_editor_.Run(true);
    } catch (const platform::KeyScriptExhausted&) {
    }
  }
  // A run that ran out of keys leaves its windows and command states behind.
  void Restart() {
    while (ui->cmds.StackDepth() > 0) ui->cmds.OldCmd();
    ui->menus.CloseMenus();
    ui->windows.CloseAllWnd();
    main_stub_.visits = kb_stub_.visits = 0;
    kb_stub_.passed.clear();
    session_.next = ScreenId::None;
  }
  // The enabled local commands that the help could not describe.
  std::vector<int> LocalsWithoutHelp() const {
    std::vector<int> missing;
    for (int c = tui::kFirstLocalCmd; c < 64; ++c) {
      const auto cmd = static_cast<tui::Cmd>(c);
      if (ui->cmds.Enabled().Has(cmd) && ui->cmds.HelpText(cmd).empty()) missing.push_back(c);
    }
    return missing;
  }
  bool Shows(std::string_view text) const { return Text().find(text) != std::string::npos; }

  Session session_;
  ReportMenu reports_;
  AttributeEditor att_editor_;
  DomainEditor dom_editor_;
  ReportViewer viewer_;
  PassScreen main_stub_{session_, ScreenId::KnowledgeBase};
  PassScreen kb_stub_{session_, ScreenId::AttributeEditor};
  Dispatcher dispatcher_{session_};
};

// The value lines of a discrete domain of n values named v1, v2, ... (classes None).
inline std::string KifValues(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "Nv" + std::to_string(i) + "\r\n";
  return s;
}

}  // namespace kav::screens
