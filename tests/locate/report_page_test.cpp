// The report page of three fingerprints made in memory: how many groups
// each slice has, the colour and hover text of its cell, the count per kind,
// the quiet line of a kind that agrees, a kind only one file has, and a file
// of another level refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "locate/report_page.h"

namespace velmora::locate {
namespace {

// dck_sin (exponents 1 to 128, sign +) with every slice digest {e, tag}
// but for the listed exponents, which get {e, other}.
KindDigests Sin(uint8_t tag, std::vector<std::pair<uint32_t, uint8_t>> others = {}) {
  KindDigests kind;
  kind.kind = dck_sin;
  kind.route = "x87-sin-single";
  for (uint32_t e = 1; e <= 128; ++e) {
    Md5Digest d{};
    d[0] = static_cast<uint8_t>(e);
    d[1] = tag;
    for (const auto& [exponent, other] : others)
      if (exponent == e) d[1] = other;
    kind.slices.push_back(d);
  }
  return kind;
}

KindDigests Sqrt() {
  KindDigests kind;
  kind.kind = dck_sqrt;
  kind.route = "sse-sqrt";
  kind.slices.assign(254, Md5Digest{});
  return kind;
}

PrintFile File(std::vector<KindDigests> kinds) {
  PrintFile file;
  file.header = {"velmora-locate, built using GCC 12.2.0 for Linux x86_64", Profile::kX64_322,
                 "GenuineIntel, <brand & co>", "Linux 6.1 x86_64", "2026-01-01 00:00:00 UTC", "velmora-locate fingerprint"};
  file.kinds = std::move(kinds);
  return file;
}

// The <rect> of one cell, from its <title> back to the tag's start.
std::string CellOf(const std::string& html, const std::string& slice) {
  const size_t title = html.find("<title>" + slice + ":");
  if (title == std::string::npos) return {};
  const size_t rect = html.rfind("<rect", title);
  return html.substr(rect, html.find("</rect>", title) - rect);
}

TEST(ReportPage, CellsCountTheGroupsOfTheirSlice) {
  // Exponent 5: a | b, c (2 groups); exponent 9: a | b | c (3); the rest agree.
  const std::vector<PrintFile> files = {File({Sin(1), Sqrt()}), File({Sin(1, {{5, 2}, {9, 2}}), Sqrt()}),
                                        File({Sin(1, {{5, 2}, {9, 3}}), Sqrt()})};
  const std::string html = ReportPage(files, {"a.txt", "b.txt", "c.txt"});

  EXPECT_NE(html.find("<h2>dck_sin: 2 of 128 slices differ</h2>"), std::string::npos);
  EXPECT_NE(html.find("<p class=\"quiet\">dck_sqrt: all 254 slices agree</p>"), std::string::npos);
  EXPECT_EQ(html.find("<title>dck_sqrt:"), std::string::npos);  // no map for a kind that agrees

  const std::string two = CellOf(html, "dck_sin:0:5");
  EXPECT_NE(two.find(std::string("fill=\"") + GroupColour(2) + "\""), std::string::npos) << two;
  EXPECT_NE(two.find("2 groups: a.txt | b.txt, c.txt</title>"), std::string::npos) << two;
  const std::string three = CellOf(html, "dck_sin:0:9");
  EXPECT_NE(three.find(std::string("fill=\"") + GroupColour(3) + "\""), std::string::npos) << three;
  EXPECT_NE(three.find("3 groups: a.txt | b.txt | c.txt</title>"), std::string::npos) << three;
  const std::string agree = CellOf(html, "dck_sin:0:6");
  EXPECT_NE(agree.find(std::string("fill=\"") + GroupColour(1) + "\""), std::string::npos) << agree;
  EXPECT_NE(agree.find("all agree</title>"), std::string::npos) << agree;

  EXPECT_NE(html.find("GenuineIntel, &lt;brand &amp; co&gt;"), std::string::npos);  // the machines table, escaped
  EXPECT_NE(std::string(GroupColour(1)), GroupColour(2));
}

TEST(ReportPage, AKindOfOneFileIsNotComparedAndAnotherLevelIsRefused) {
  const std::vector<PrintFile> files = {File({Sin(1)}), File({Sin(1), Sqrt()})};
  const std::string html = ReportPage(files, {"a.txt", "b.txt"});
  EXPECT_NE(html.find("dck_sqrt: only in b.txt, not compared (no other file has it)"), std::string::npos);
  EXPECT_NE(html.find("differ: 0 of 1 kinds compared</h1>"), std::string::npos);

  PrintFile batches = File({});
  batches.level = PrintLevel::kBatches;
  batches.levelLine = 8;
  EXPECT_THROW(
      {
        try {
          ReportPage({files[0], batches}, {"a.txt", "s.txt"});
        } catch (const RefusedFile& refused) {
          EXPECT_STREQ(refused.what(),
                       "s.txt:8: not a fingerprint of slices; report takes the files of velmora-locate fingerprint");
          throw;
        }
      },
      RefusedFile);
}

}  // namespace
}  // namespace velmora::locate
