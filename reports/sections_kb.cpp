// The sections about the knowledge base itself: identification, summary, the tree of
// attributes, chains, attribute domains, domains in detail, groups and options.
#include <algorithm>
#include <vector>

#include "model/attribute_tree.h"
#include "model/domain.h"
#include "platform/cp437.h"
#include "reports/section_rows.h"
#include "reports/sections.h"
#include "reports/text_pieces.h"

namespace kav::reports {

using model::AttRec;

// Writes the sections that describe the knowledge base's contents, and the section frame that
// other sections use too. A writer calls BeginSection, usually a column header, then its rows, and
// closes with SectionEnd. Lists by attribute walk the tree in preorder, while groups and options
// go by number from 1. Column widths are measured over the whole list before the header is
// written, so that header and rows agree. WriteChains also needs every attribute's row number
// before it can draw its first line.
void BeginSection(Report& r, std::string_view title) {
  r.out.SectionStart();
  r.out.Title(title);
}

std::string OfSubtree(const Report& r) {
  if (r.lay.subtree == model::kRoot) return "";
  return " of subtree " + r.kb.A(r.lay.subtree).text.Name();
}

void WriteIdentification(Report& r) {
  BeginSection(r, "DECISION KNOWLEDGE BASE");
  r.out.Text("Decision problem: ");
  r.out.Marked(mark::kHigh, r.kb.text.Name());
  r.out.EndLine();
  if (r.kb.text.desc_len > 0) {
    r.out.Text("Description:      " + r.kb.text.Desc());
    r.out.EndLine();
  }
  // The three labels take 18 columns each, here as 6 characters and 12 blanks, so that the texts
  // after them line up.
  r.out.Text("File: ");
  r.out.Blanks(12);
  r.out.Text(platform::FileNameShown(r.file_name));
  r.out.EndLine();
  r.out.SectionEnd();
}

void WriteSummary(Report& r) {
  KnowledgeBase& kb = r.kb;
  const model::TreeStatsRec stats = model::TreeStats(kb);
  const int atts = stats.aggregates + stats.basics + stats.chains;
  auto line = [&](std::string_view label, int n, const std::string& more = "") {
    r.out.Text(label);
    r.out.PadTo(12);
    r.out.Text(Num(n, 3) + more);
    r.out.EndLine();
  };
  BeginSection(r, "SUMMARY");
  // The root's lower attributes are the tops of the trees; a root that is not an aggregate counts
  // as no trees.
  line("Trees:", kb.A(model::kRoot).kind == model::kAggregate ? kb.A(model::kRoot).low_count : 0);
  std::string kinds;
  for (auto [n, noun] : {std::pair{stats.aggregates, " aggregate"}, std::pair{stats.basics, " basic"},
                         std::pair{stats.chains, " chain"}}) {
    // Kinds that do not occur are left out: 4 aggregates, 9 basics and no chains give "13 (4
    // aggregate, 9 basic)".
    if (n == 0) continue;
    kinds += (kinds.empty() ? "" : ", ") + std::to_string(n) + noun;
  }
  line("Attributes:", atts, atts > 0 ? " (" + kinds + ")" : "");
  int doms = 0;
  // Counts the attributes that have a domain, not different domain numbers.
  model::PreorderTrees(kb, [&](int a) { doms += kb.A(a).dom != 0 ? 1 : 0; });
  line("Domains:", doms);
  line("Groups:", kb.grp_count);
  line("Functions:", model::CountFncs(kb, model::kRoot));
  line("Options:", kb.opt_count);
  r.out.SectionEnd();
}

void WriteTree(Report& r) {
  const bool whole = r.lay.subtree == model::kRoot;
  const AttRec& root = r.kb.A(model::kRoot);
  // The plural is only for the whole knowledge base with more than one tree; a subtree gives
  // "SUBTREE OF ATTRIBUTES".
  const bool trees = whole && root.kind == model::kAggregate && root.low_count > 1;
  BeginSection(r, std::string(whole ? "" : "SUB") + "TREE" + (trees ? "S" : "") + " OF ATTRIBUTES");
  r.out.Header({{-1, "Attribute"}, {r.lay.name_col, "Description"}});
  r.out.EndHeader();
  SubtreeRows(r, r.lay.subtree, [&](int a) {
    AttLineStart(r, a);
    r.out.Text(r.kb.A(a).text.Desc());
    r.out.EndLine();
  });
  r.out.SectionEnd();
}

namespace {

// The most chains that can be drawn side by side. A column takes 3 characters: a blank, an arrow
// or blank, and a line character.
constexpr int kMaxChainCols = 30;

// One chain link as a vertical stretch between two rows of the list. With the source in row 7 and
// the chain attribute in row 2, first is 2, second is 7 and source is 7, so the arrows still show
// the direction.
struct ChainSpan {
  int first = 0;  // rows of the two ends, first < second
  int second = 0;
  int source = 0;  // row of the source
  int col = -1;
};

}  // namespace

void WriteChains(Report& r) {
  KnowledgeBase& kb = r.kb;
  std::vector<int> rows;
  // The inverse of rows, indexed by attribute number; -1 marks an attribute that is not in the
  // trees.
  std::vector<int> row_of(static_cast<std::size_t>(kb.max_att) + 1, -1);
  model::PreorderTrees(kb, [&](int a) {
    row_of[a] = static_cast<int>(rows.size());
    rows.push_back(a);
  });
  // A chain attribute takes the value of its predecessor in the chain list, which is where
  // its chain is drawn from, a chain attribute itself included.
  std::vector<ChainSpan> spans;
  for (int a : rows) {
    if (kb.A(a).kind != model::kChain) continue;
    const int s = kb.A(a).links[1];
    // A chain attribute without a predecessor, or with one outside the trees, has no second row to
    // draw to.
    if (s == 0 || row_of[s] < 0) continue;
    spans.push_back({std::min(row_of[a], row_of[s]), std::max(row_of[a], row_of[s]), row_of[s]});
  }
  // Of the chains that start in the same row the shorter comes first and so gets the column
  // further left.
  std::sort(spans.begin(), spans.end(), [](const ChainSpan& x, const ChainSpan& y) {
    return x.first != y.first ? x.first < y.first : x.second < y.second;
  });
  std::vector<int> owner(kMaxChainCols, -1);  // the span in each column

  BeginSection(r, "CHAINS");
  r.out.Header({{-1, "Attribute"}, {r.lay.name_col, "Chains"}});
  r.out.EndHeader();
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    // Columns are given out before the row is drawn, because a chain's first row already needs its
    // corner. Each chain takes the leftmost free column; one that finds all columns taken is not
    // drawn.
    for (std::size_t k = 0; k < spans.size(); ++k) {
      if (spans[k].first != i) continue;
      const auto free = std::find(owner.begin(), owner.end(), -1);
      if (free == owner.end()) continue;
      *free = static_cast<int>(k);
      spans[k].col = static_cast<int>(free - owner.begin());
    }
    AttLineStart(r, rows[i]);
    // Finds the rightmost column in use, so that the line gets no blanks after its last chain.
    int last = kMaxChainCols - 1;
    while (last >= 0 && owner[last] < 0) --last;
    for (int c = 0; c <= last; ++c) {
      r.out.Blanks(1);
      // A free column left of one in use still takes its 3 characters, or the lines to its right
      // would shift.
      if (owner[c] < 0) {
        r.out.Blanks(2);
        continue;
      }
      const ChainSpan& s = spans[owner[c]];
      // The ends get an arrow and a corner, ">" at the source and "<" at the other end; rows
      // between get a vertical line. A chain from source row 2 to row 4 has ">" with a corner
      // going down, then a line, then "<" with a corner coming from above.
      if (i == s.first || i == s.second) {
        r.out.Text(i == s.source ? ">" : "<");
        if (i == s.first) {
          r.out.Box(0, 1, 1, 0);
        } else {
          r.out.Box(1, 1, 0, 0);
        }
      } else {
        r.out.Blanks(1);
        r.out.Box(1, 0, 1, 0);
      }
    }
    r.out.EndLine();
    // Columns are freed only after the row is drawn, as the ending chain still needs its corner
    // there. A chain that starts in this same row has therefore taken another column; the freed
    // one can be used from the next row on.
    for (int& o : owner) {
      if (o >= 0 && spans[o].second == i) o = -1;
    }
  }
  r.out.SectionEnd();
}

void WriteAttDomains(Report& r) {
  BeginSection(r, "ATTRIBUTE DOMAINS" + OfSubtree(r));
  r.out.Header({{-1, "Attribute"}, {r.lay.name_col, "Domain"}});
  r.out.EndHeader();
  // The rest of the line after the names; the text is built for this width and the field holds it
  // to that.
  const int w = r.lay.width - r.lay.name_col;
  SubtreeRows(r, r.lay.subtree, [&](int a) {
    AttLineStart(r, a);
    r.out.Field(DomText(r.kb, a, w), w);
    r.out.EndLine();
  });
  r.out.SectionEnd();
}

void WriteDomain(Report& r, int a) {
  const AttRec& rec = r.kb.A(a);
  // Returns before the section is begun, so an attribute without a domain leaves no empty section
  // behind.
  if (rec.dom == 0) return;
  BeginSection(r, "DOMAIN OF " + rec.text.Name());
  r.out.Text("Type:      ");
  if (rec.dom_type == model::kDomUndefined) {
    r.out.Text("<unknown>");
    r.out.EndLine();
  } else if (rec.dom_type == model::kDomContiguous) {
    auto d = r.kb.LockDom(rec.dom);
    r.out.Text("Contiguous");
    r.out.EndLine();
    r.out.Text("Unit:      " + d->Unit().Name());
    r.out.EndLine();
    r.out.Text("Decimals:  " + std::to_string(d->Decimals()));
    r.out.EndLine();
  } else {
    auto d = r.kb.LockDom(rec.dom);
    r.out.Text("Discrete");
    r.out.EndLine();
    r.out.Text("Order:     " + std::string(OrderText(d->Order())));
    r.out.EndLine();
    r.out.EmptyLine();
    const int n = d->Count();
    int vw = 0, dw = 0;
    for (int v = 1; v <= n; ++v) {
      vw = std::max<int>(vw, d->Value(v).name_len);
      dw = std::max<int>(dw, d->Value(v).desc_len);
    }
    // Each column is one wider than its longest text but no narrower than its label and a blank: 6
    // for "Value", 12 for "Description". Names up to 8 and descriptions up to 20 give 9 and 21, so
    // the header puts Description at 13 and Class at 34. Without descriptions dw is 0 and the
    // column is dropped.
    vw = std::max(vw + 1, 6);
    dw = dw > 0 ? std::max(dw + 1, 12) : 0;
    if (dw > 0) {
      r.out.Header({{4, "Value"}, {4 + vw, "Description"}, {4 + vw + dw, "Class"}});
    } else {
      r.out.Header({{4, "Value"}, {4 + vw, "Class"}});
    }
    r.out.EndHeader();
    for (int v = 1; v <= n; ++v) {
      const int cls = d->Class(v);
      r.out.Text(Num(v, 2) + ". ");
      r.out.Field(ValName(*d, v), vw);
      if (dw > 0) {
        // With no class to follow, the description is the end of the line and needs no padding.
        if (cls == model::kClsNone) {
          r.out.Text(d->Value(v).Desc());
        } else {
          r.out.Field(Piece(d->Value(v).Desc()), dw);
        }
      }
      if (cls == model::kClsGood) r.out.Text("Good");
      if (cls == model::kClsBad) r.out.Text("Bad");
      r.out.EndLine();
    }
  }
  r.out.SectionEnd();
}

void WriteDomains(Report& r) {
  const int a = r.lay.dom_att;
  switch (r.lay.dom_form) {
    case kDomAll:
      BeginSection(r, "DOMAINS" + OfSubtree(r));
      // The heading is a section of its own, closed here because WriteDomain begins a new one for
      // each domain.
      r.out.SectionEnd();
      model::Preorder(r.kb, r.lay.subtree, [&](int x) {
        if (x != model::kRoot) WriteDomain(r, x);
      });
      break;
    case kDomDescendants:
      if (r.kb.A(a).kind == model::kAggregate) {
        BeginSection(r, "DOMAINS OF " + r.kb.A(a).text.Name() + " AND ITS DESCENDANTS");
        r.out.SectionEnd();
        WriteDomain(r, a);
        // Goes one level down: after the attribute itself come its direct lower attributes, and
        // not the ones below them. Those without a domain write nothing.
        for (int i = 1; i <= r.kb.A(a).low_count; ++i) WriteDomain(r, r.kb.A(a).links[i]);
      } else {
        WriteDomain(r, a);
      }
      break;
    case kDomOne:
      WriteDomain(r, a);
      break;
  }
}

void WriteGroups(Report& r) {
  KnowledgeBase& kb = r.kb;
  int nw = 0, dw = 0;
  for (int g = 1; g <= kb.grp_count; ++g) {
    nw = std::max<int>(nw, kb.grp[g].name_len);
    dw = std::max<int>(dw, kb.grp[g].desc_len);
  }
  // The least widths are those of the labels "Group" and "Description" with a blank; dw stays 0
  // when no group has a description.
  nw = std::max(nw + 1, 6);
  dw = dw > 0 ? std::max(dw + 1, 12) : 0;
  BeginSection(r, "GROUPS");
  if (dw > 0) {
    r.out.Header({{4, "Group"}, {4 + nw, "Description"}, {4 + nw + dw, "Functions"}});
  } else {
    r.out.Header({{4, "Group"}, {4 + nw, "Functions"}});
  }
  r.out.EndHeader();
  for (int g = 1; g <= kb.grp_count; ++g) {
    r.out.Text(Num(g, 2) + ". ");
    r.out.Field(Piece(kb.grp[g].Name(), mark::kHigh), nw);
    if (dw > 0) r.out.Field(Piece(kb.grp[g].Desc()), dw);
    // Nine columns, the length of the label "Functions", so the count ends under the label's last
    // letter.
    r.out.Text(Num(model::CountGrpFnc(kb, model::kRoot, g), 9));
    r.out.EndLine();
  }
  r.out.SectionEnd();
}

void WriteOptions(Report& r) {
  KnowledgeBase& kb = r.kb;
  int nw = 0;
  for (int o = 1; o <= kb.opt_count; ++o) nw = std::max<int>(nw, kb.opt[o].text.name_len);
  // At least "Option" and a blank. The number and ". " before the name take the 6 columns at which
  // the header starts.
  nw = std::max(nw + 1, 7);
  BeginSection(r, "OPTIONS");
  r.out.Header({{6, "Option"}, {6 + nw, "Description"}});
  r.out.EndHeader();
  for (int o = 1; o <= kb.opt_count; ++o) {
    const store::TextRec& t = kb.opt[o].text;
    r.out.Text(Num(o, 4) + ". ");
    // The name is padded only when a description follows it.
    if (t.desc_len > 0) {
      r.out.Field(Piece(t.Name(), mark::kHigh), nw);
      r.out.Text(t.Desc());
    } else {
      r.out.Marked(mark::kHigh, t.Name());
    }
    r.out.EndLine();
  }
  r.out.SectionEnd();
}

}  // namespace kav::reports
