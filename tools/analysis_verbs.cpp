// kavtool's sensitivity and target verbs.
#include "tools/analysis_verbs.h"

#include <cctype>
#include <charconv>
#include <iostream>

#include "eval/sensitivity.h"
#include "model/att_context.h"
#include "model/value_vectors.h"
#include "platform/cp437.h"
#include "model/attribute_tree.h"
#include "reports/ascii_print.h"
#include "reports/sensitivity_report.h"
#include "reports/text_pieces.h"
#include "tools/csv.h"

namespace kav::tools {

namespace {

using model::KnowledgeBase;


// The whole string must be a decimal integer: from_chars takes no leading blank or plus sign, and
// the end test refuses "12x", although n already holds 12 by then. An empty or overflowing string
// fails too, so n counts only when the result is true.
bool Number(const std::string& s, int& n) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  return ec == std::errc() && end == s.data() + s.size();
}

// Makes the form in which names are compared: upper case without trailing blanks, so "Low  " and
// "low" both give "LOW". Leading blanks stay and count as a difference.
std::string Fold(std::string_view s) {
  std::string out(s);
  // toupper is undefined for negative values other than EOF, which code page 437 bytes above 127
  // are where char is signed; hence the cast.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A name typed in UTF-8 against a model text, case aside.
bool SameName(const std::string& typed, std::string_view name) {
  std::string cp;
  bool all = true;
  std::size_t bad = 0;
  // A character that the code page lacks can occur in no model text, so such a name matches
  // nothing, just like invalid UTF-8.
  if (!platform::Utf8ToCp437(typed, cp, &all, &bad) || !all) return false;
  return Fold(cp) == Fold(name);
}

std::string Utf8(std::string_view cp437) { return platform::Cp437ToUtf8(cp437); }

std::string ValueText(KnowledgeBase& kb, int a, const eval::ValElem& e) {
  return Utf8(reports::OptValText(kb, a, e, reports::kWholeWidth).Text());
}

// Each row gives records for both directions. A possible step gives one record per attribute that
// the change reaches; an impossible one still gives a single record, so the direction is not
// missing from the table.
void SensitivityCsv(KnowledgeBase& kb, const eval::Sensitivity& s, std::ostream& out) {
  for (const eval::SensitivityRow& row : s.rows) {
    for (const auto& [dir, o] : {std::pair{"-1", &row.worse}, std::pair{"+1", &row.better}}) {
      // The first four fields are the same for a row and direction; only the attribute on the path
      // and its value vary.
      auto line = [&](const std::string& path_att, const std::string& text) {
        std::string rec;
        AppendCsvField(rec, Utf8(kb.opt[s.option].text.Name()), true);
        AppendCsvField(rec, Utf8(kb.grp[s.group].Name()), false);
        AppendCsvField(rec, Utf8(kb.A(row.att).text.Name()), false);
        AppendCsvField(rec, dir, false);
        AppendCsvField(rec, path_att, false);
        AppendCsvField(rec, text, false);
        out << rec << "\r\n";
      };
      if (!o->possible) {
        // The "-" record stands against the top of the attribute's tree.
        line(Utf8(kb.A(model::TreeTop(kb, row.att)).text.Name()), "-");
        continue;
      }
      // The outcome's values are indexed by attribute number, not by position on the path.
      for (int a : eval::ReachedBy(kb, row.att))
        line(Utf8(kb.A(a).text.Name()), ValueText(kb, a, o->values[a]));
    }
  }
}

// Returns the exit code, so that a caller can report and leave in one statement.
int Fail(std::ostream& err, const std::string& what) {
  err << "kavtool: " << what << '\n';
  return 1;
}

// Number 0 selects every option or group. Only the upper bounds are tested here, as
// ParseAnalysisArgs refuses given numbers below 1. All the tests precede the first output, so a
// refused call leaves out untouched.
int Sensitivity(KnowledgeBase& kb, const AnalysisArgs& args, std::ostream& out,
                std::ostream& err) {
  const std::string& kb_file = args.kb;
  if (args.option > kb.opt_count) return Fail(err, "no option " + std::to_string(args.option));
  if (args.group > kb.grp_count) return Fail(err, "no group " + std::to_string(args.group));
  // Reached only without --option, since with no options any given number has failed above.
  if (kb.opt_count == 0) return Fail(err, "No options defined");
  if (args.csv) out << "option,group,attribute,direction,attribute on the path,value\r\n";
  for (int o = 1; o <= kb.opt_count; ++o) {
    if (args.option != 0 && o != args.option) continue;
    for (int g = 1; g <= kb.grp_count; ++g) {
      if (args.group != 0 && g != args.group) continue;
      if (args.csv) SensitivityCsv(kb, eval::OneStep(kb, o, g), out);
    }
  }
  // Without --csv the loops above write nothing, and the report does its own evaluation of the
  // selection.
  if (!args.csv) {
    // The report's plain text, as the ASCII printer prints it without pages.
    reports::Report r(kb, kb_file);
    r.Prepare();
    if (args.option != 0) r.SelectOption(args.option);
    if (args.group != 0) r.SelectGroup(args.group);
    reports::ReportDisplay none;
    reports::SensitivityReport(r, none);
    out << reports::AsciiTextUtf8(r.out.Data(), r.lay.width);
  }
  return 0;
}

int Target(KnowledgeBase& kb, const AnalysisArgs& args, std::ostream& out, std::ostream& err) {
  const int g = args.group == 0 ? 1 : args.group;
  if (args.option < 1 || args.option > kb.opt_count)
    return Fail(err, "no option " + std::to_string(args.option));
  if (g > kb.grp_count) return Fail(err, "no group " + std::to_string(g));
  int att = 0;
  // The search starts at number 2, so attribute 1 cannot be named. Unused records are skipped, and
  // of equal names the lowest number wins.
  for (int a = 2; a <= kb.max_att && att == 0; ++a)
    if (!kb.A(a).free && SameName(args.attribute, kb.A(a).text.Name())) att = a;
  if (att == 0) return Fail(err, "no attribute " + args.attribute);
  const model::AttRec& r = kb.A(att);
  const int n = model::DomSize(kb, att);
  // DomSize is negative for a missing or contiguous domain, so n < 2 refuses those as well as a
  // domain of one value.
  if (r.dom_type != model::kDomDiscrete || n < 2)
    return Fail(err, args.attribute + " has no discrete domain of two or more values");
  int value = 0;
  {
    auto d = kb.LockDom(r.dom);
    for (int v = 1; v <= n && value == 0; ++v)
      if (SameName(args.value, d->Value(v).Name())) value = v;
  }
  if (value == 0) return Fail(err, "no value " + args.value + " of " + args.attribute);
  eval::TargetQuery q;
  q.option = args.option;
  q.group = g;
  q.att = att;
  q.value = value;
  q.max_changes = args.max_changes;
  // The attribute appears as the model spells it, the value as the user typed it.
  const std::string goal = Utf8(r.text.Name()) + " at least " + args.value;
  {
    eval::ValElem now;
    {
      auto vec = kb.LockVal(kb.opt[args.option].vec);
      // The element is copied out, so the lock on the option's vector ends with this block, before
      // the tests and texts below.
      now = model::GetElem(kb, att, g, *vec);
    }
    if (eval::Reaches(kb, att, now, value)) {
      out << Utf8(kb.opt[args.option].text.Name()) << " has " << goal << " already ("
          << ValueText(kb, att, now) << ")\n";
      return 0;
    }
  }
  const eval::TargetResult found = eval::FindTarget(kb, q);
  // Finding nothing is an answer, not an error: it goes to out with exit code 0.
  if (found.sets.empty()) {
    out << "No change of up to " << args.max_changes << " attributes reaches " << goal << '\n';
    return 0;
  }
  for (const eval::TargetSet& t : found.sets) {
    std::string line;
    for (const eval::Change& c : t.changes) {
      if (!line.empty()) line += ", ";
      auto d = kb.LockDom(kb.A(c.att).dom);
      line += Utf8(kb.A(c.att).text.Name()) + " = " + Utf8(d->Value(c.value).Name());
    }
    // Two changes that take three steps print as "Price = low, Size = big  (3 steps)".
    out << line << "  (" << t.steps << (t.steps == 1 ? " step" : " steps") << ")\n";
  }
  return 0;
}

}  // namespace

// Fills args as it reads, so after false they may be partly set. Options not given keep the
// defaults of AnalysisArgs, and a repeated option takes its last value.
bool ParseAnalysisArgs(const std::vector<std::string>& words, AnalysisArgs& args) {
  if (words.size() < 2 || (words[0] != "sensitivity" && words[0] != "target")) return false;
  args.verb = words[0];
  args.kb = words[1];
  // An option where the knowledge base belongs means that the name was left out.
  if (args.kb.empty() || args.kb.starts_with("--")) return false;
  const bool target = args.verb == "target";
  for (std::size_t i = 2; i < words.size(); ++i) {
    const std::string& w = words[i];
    // Guards each words[++i] below: an option that needs an argument but comes last falls through
    // to the final else and is refused.
    const bool has_arg = i + 1 < words.size();
    if (w == "--csv" && !target) {
      args.csv = true;
    } else if (w == "--option" && has_arg) {
      if (!Number(words[++i], args.option) || args.option < 1) return false;
    } else if (w == "--group" && has_arg) {
      if (!Number(words[++i], args.group) || args.group < 1) return false;
    } else if (w == "--attribute" && has_arg && target) {
      args.attribute = words[++i];
    } else if (w == "--value" && has_arg && target) {
      args.value = words[++i];
    } else if (w == "--max-changes" && has_arg && target) {
      if (!Number(words[++i], args.max_changes) || args.max_changes < 1 || args.max_changes > 3)
        return false;
    } else {
      return false;
    }
  }
  // For target, option 0 means that none was given, as it has no form for all options.
  return !target || (args.option > 0 && !args.attribute.empty() && !args.value.empty());
}

std::string AnalysisUsage() {
  return "       kavtool sensitivity KB [--option N] [--group G] [--csv]\n"
         "       kavtool target KB --option N --attribute NAME --value NAME [--group G]\n"
         "                      [--max-changes K]\n";
}

// The default of 3 repeats max_changes in AnalysisArgs; change both together.
std::string AnalysisHelp() {
  return "sensitivity evaluates KB and writes, for every option and group (or those\n"
         "given by number), what each basic attribute one value worse (-1) or better (+1)\n"
         "would make of the top attribute of its tree (\"-\": no such step); with --csv\n"
         "as a table of option, group, attribute, direction, every attribute the change\n"
         "reaches and its value.\n"
         "\n"
         "target lists the smallest sets of changes of basic attributes (at most K, 3 by\n"
         "default; fewest attributes first, then fewest steps) that bring the option's\n"
         "value on the named attribute to the named value or better, at most ten.\n";
}

int AnalysisVerb(KnowledgeBase& kb, const AnalysisArgs& args, std::ostream& out,
                 std::ostream& err) {
  const int rc =
      args.verb == "target" ? Target(kb, args, out, err) : Sensitivity(kb, args, out, err);
  // Buffered output may fail only when flushed, so the stream is tested after this. An earlier
  // error keeps its own message and gets no second one.
  out.flush();
  if (rc == 0 && !out) return Fail(err, "Disk write error (standard output)");
  return rc;
}

}  // namespace kav::tools
