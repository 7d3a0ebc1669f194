// Export for TORVEL: the knowledge base as a set of small text files for the separate decision
// program TORVEL (one-way; KAV never reads them), and the two graphics files of one utility
// function, which share the attribute-file and function-file formats.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/knowledge_base.h"

namespace kav::files {

// What the writers show while they run; the screen implements it, tests and batch use take
// the defaults, which show nothing.
class ExportDisplay {
 public:
  virtual ~ExportDisplay() = default;
  // The status line (row 25) while the files are written, and its clearing.
  virtual void ShowStatus(std::string_view /*text*/) {}
  virtual void ClearStatus() {}
};

inline constexpr std::string_view kTorvelStatus = "Exporting knowledge base for TORVEL ...";
inline constexpr std::string_view kGraphicsStatus = "Generating graphics files [DS, UK] ...";
inline constexpr std::string_view kGraphicsAttFile = "DS";
inline constexpr std::string_view kGraphicsFncFile = "UK";

// The short-name rule behind every exported file name: the first k characters of name, each a
// letter upper-cased, anything else "0"; positions past the end of the name are "0" too.
std::string ShortName(std::string_view name, int k);
// A name in exactly 8 characters, every "." made "_", blank-padded or cut.
std::string ShortText(std::string_view name);
// A description in exactly 70 characters, likewise.
std::string LongText(std::string_view desc);
// An option's name in exactly 30 characters, as it is.
std::string OptionName(std::string_view name);

// What the export returns when it refused, before writing anything, because two objects would
// share one file (the refusal names both).
constexpr int kTorvelRefused = 1003;

// Writes the tree file, the attribute and function files of every aggregate attribute and,
// when there are options, the compact option file and the option file, all into the current
// directory, existing files overwritten (never through another user's link). Attributes whose
// names give one file name are told apart by the last letter of the later one's short text;
// groups that would share a function file's extension refuse the export (kTorvelRefused).
// The first file that cannot be created or written is reported with its name and ends the
// export; its I/O code is returned (0 when all went well).
int WriteTorvel(model::KnowledgeBase& kb, ExportDisplay& display);
// The names of the files the export writes, without a directory, in name order; false, with
// the refusal shown, when it would refuse.
bool TorvelFileNames(model::KnowledgeBase& kb, std::vector<std::string>& files);
int WriteTorvel(model::KnowledgeBase& kb);
// The same into directory dir ("" is the current directory).
int WriteTorvelTo(model::KnowledgeBase& kb, const std::string& dir, ExportDisplay& display);

// The graphics files of aggregate attribute a's function in group g: its attribute file as DS
// and its function file as UK, in the current directory, each created anew. A failure is
// reported with the file's name and its I/O code returned; the second file is then not
// written.
int WriteGraphics(model::KnowledgeBase& kb, int a, int g, ExportDisplay& display);
// The same into directory dir.
int WriteGraphicsTo(model::KnowledgeBase& kb, int a, int g, const std::string& dir,
                    ExportDisplay& display);

}  // namespace kav::files
