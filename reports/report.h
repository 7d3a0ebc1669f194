// What one report is written from: the knowledge base and its report settings, the layout
// values shared by the sections (name column, width, the attributes, groups and options
// taking part, the subtree and the form of the domains section) and the writer of the lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/knowledge_base.h"
#include "reports/report_file.h"

namespace kav::reports {

using model::KnowledgeBase;

// What the domains section covers.
enum DomForm : int {
  kDomAll = 0,          // every domain of the subtree
  kDomDescendants = 1,  // an attribute and its direct lower-level attributes
  kDomOne = 2,          // one attribute
};

struct Layout {
  int name_col = 0;
  int depth = 0;    // the deepest level of any attribute
  int longest = 0;  // the longest attribute name, at least 10
  int width = 78;
  std::vector<int> atts;  // the attribute list, in the subtree order
  int basic_count = 0;
  std::array<bool, model::kMaxGroups + 1> grp{};
  int grp_in = 0;
  std::vector<bool> opt;  // 1..max_opt
  int opt_in = 0;
  int subtree = model::kRoot;
  DomForm dom_form = kDomAll;
  int dom_att = 0;
  // A presentation view forced for this report (0: each function's own, else the settings').
  int view = 0;
  // Undefined rules included in presentations.
  bool undef = true;
  // The title of the viewer's window.
  std::string title;
};

class Report {
 public:
  // file_name: the knowledge base's file, for the identification section.
  Report(KnowledgeBase& kb, std::string file_name);

  KnowledgeBase& kb;
  const model::KbSettings& set;
  std::string file_name;
  Layout lay;
  RptWriter out;

  // The layout values a report starts from: name column, width and the "Undefined rules"
  // setting; nothing selected, the whole knowledge base as subtree, all domains.
  void Prepare();
  void NameColumn();
  // Every attribute of the subtree (the root never) into the list, in the subtree order.
  void AttList(int subtree);
  // Attribute a appended to the list (once).
  void AddAtt(int a);
  void SelectAllGroups();
  void SelectAllOptions();
  void SelectGroup(int g);
  void SelectOption(int o);
  // The groups and the options taking part, in order.
  std::vector<int> Groups() const;
  std::vector<int> Options() const;

  // Option o's value text on attribute a in group g for a field of width w, laid out in the
  // field. The evaluation sections and the explanations show the same values again and again;
  // the model does not change while a report is written.
  const std::string& OptValField(int a, int o, int g, int w);

 private:
  std::unordered_map<std::uint64_t, std::string> opt_vals_;
};

// Level of attribute a: the root 0, a tree's top 1.
int Level(const KnowledgeBase& kb, int a);
// Whether a has a later sibling under its parent.
bool HasNext(const KnowledgeBase& kb, int a);

}  // namespace kav::reports
