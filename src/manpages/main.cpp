// velmora-man-pages DIR: DIR/velmora-locate.1 and DIR/velmora-compare.1, with
// @PACKAGE@ and @VERSION@ in the title line for the build to fill in.
#include <cstdio>
#include <fstream>
#include <string>

#include "cli/man_page.h"
#include "cli/tool_tables.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: velmora-man-pages DIR\n", stderr);
    return 2;
  }
  for (const velmora::cli::Tool* tool : {&velmora::cli::LocateTool(), &velmora::cli::CompareTool()}) {
    const std::string path = std::string(argv[1]) + "/" + std::string(tool->program) + ".1";
    // Binary: the page is the same bytes when a Windows build writes it.
    std::ofstream out(path, std::ios::binary);
    out << velmora::cli::ManPage(*tool, "@PACKAGE@ @VERSION@");
    out.close();
    if (!out) {
      std::fprintf(stderr, "velmora-man-pages: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
