// The report page of fingerprints made in memory: how many groups each slice
// has, the colour and hover text of its cell, the count per kind, the quiet
// line of a kind that agrees, the group table (which file in which group,
// for each way the files split, and each file's route from the registry),
// narrow's next commands for the first differing slice, the powers of two
// on the axis, escaping, a kind only one file has, and a file of another
// level refused. The pixels are tests/locate/report_render.py's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "locate/report_page.h"

namespace velmora::locate {
namespace {

// The registry's routes for the kinds used here, as `velmora-locate routes`
// lists them.
const char* SinRoute(Profile profile) {
  return profile == Profile::kX64_264 ? "x87-sin-double" : "software-sin-double";
}

// dck_sin (exponents 1 to 128, sign +) with every slice digest {e, tag}
// but for the listed exponents, which get {e, other}.
KindDigests Sin(Profile profile, uint8_t tag, std::vector<std::pair<uint32_t, uint8_t>> others = {}) {
  KindDigests kind;
  kind.kind = dck_sin;
  kind.route = SinRoute(profile);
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

KindDigests SqrtDigests() {
  KindDigests kind;
  kind.kind = dck_sqrt;
  kind.route = "sse-sqrt";  // 3.2.2-x86-64's
  kind.slices.assign(254, Md5Digest{});
  return kind;
}

FingerprintFile PageFile(std::vector<KindDigests> kinds, Profile profile = Profile::kX64_322) {
  FingerprintFile file;
  file.header = {"velmora-locate, built using GCC 12.2.0 for Linux x86_64", profile,
                 "GenuineIntel, <brand & co>", "Linux 6.1 x86_64", "2026-01-01 00:00:00 UTC", "velmora-locate fingerprint"};
  file.body = ProfileFingerprint{std::move(kinds)};
  return file;
}

// The <rect> of one cell, from its <title> back to the tag's start.
std::string CellOf(const std::string& html, const std::string& slice) {
  const size_t title = html.find("<title>" + slice + ":");
  if (title == std::string::npos) return {};
  const size_t rect = html.rfind("<rect", title);
  return html.substr(rect, html.find("</rect>", title) - rect);
}

// The row of the group table that starts with the file's name.
std::string GroupRow(const std::string& html, const std::string& name) {
  const size_t table = html.find("<table class=\"groups\">");
  const size_t row = html.find("<tr><td class=\"name\">" + name + "</td>", table);
  if (table == std::string::npos || row == std::string::npos) return {};
  return html.substr(row, html.find("</tr>", row) - row);
}

// "group 1 group 2 ...": the group cells of a row, in order.
std::string GroupsIn(const std::string& row) {
  std::string groups;
  for (size_t at = row.find("\">group "); at != std::string::npos; at = row.find("\">group ", at + 1))
    groups += (groups.empty() ? "" : " ") + row.substr(at + 2, row.find('<', at) - at - 2);
  return groups;
}

TEST(ReportPage, CellsCountTheGroupsOfTheirSlice) {
  // Exponent 5: a | b, c (2 groups); exponent 9: a | b | c (3); the rest agree.
  const Profile p = Profile::kX64_322;
  const std::vector<FingerprintFile> files = {PageFile({Sin(p, 1), SqrtDigests()}), PageFile({Sin(p, 1, {{5, 2}, {9, 2}}), SqrtDigests()}),
                                        PageFile({Sin(p, 1, {{5, 2}, {9, 3}}), SqrtDigests()})};
  const std::string html = ReportPage(files, {"a.txt", "b.txt", "c.txt"});

  EXPECT_NE(html.find("<h2>dck_sin: 2 of 128 slices differ</h2>"), std::string::npos);
  EXPECT_NE(html.find("<p class=\"quiet\">dck_sqrt: all 254 slices agree, route sse-sqrt</p>"), std::string::npos);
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

TEST(ReportPage, TheGroupTableSaysWhichFileFallsIntoWhichGroupWithItsRoute) {
  // Exponent 5: a | b, c; exponent 9: a | b | c; exponents 20 and 21:
  // a, c | b, the split of the most slices, so the first column.
  const std::vector<FingerprintFile> files = {
      PageFile({Sin(Profile::kX64_322, 1)}),
      PageFile({Sin(Profile::kX64_264, 1, {{5, 2}, {9, 2}, {20, 2}, {21, 2}})}, Profile::kX64_264),
      PageFile({Sin(Profile::kX64_322, 1, {{5, 2}, {9, 3}})})};
  const std::string html = ReportPage(files, {"a.txt", "b.txt", "c.txt"});

  EXPECT_NE(html.find("<th>2 slices, first dck_sin:0:20</th><th>1 slice, first dck_sin:0:5</th>"
                      "<th>1 slice, first dck_sin:0:9</th></tr>"),
            std::string::npos);
  const struct {
    const char* file;
    const char* groups;
    const char* route;
  } rows[] = {
      {"a.txt", "group 1 group 1 group 1", "<code>software-sin-double</code> SSE2: CVTSS2SD; the program&#39;s own"},
      {"b.txt", "group 2 group 2 group 2", "<code>x87-sin-double</code> SSE2: CVTSS2SD; x87: FLD (double), FSIN"},
      {"c.txt", "group 1 group 2 group 3", "<code>software-sin-double</code>"},
  };
  for (const auto& row : rows) {
    const std::string text = GroupRow(html, row.file);
    EXPECT_EQ(GroupsIn(text), row.groups) << text;
    EXPECT_NE(text.find(row.route), std::string::npos) << text;
  }
  EXPECT_NE(GroupRow(html, "b.txt").find("FSIN&#39;s bits depend on the processor model"), std::string::npos);
  EXPECT_NE(GroupRow(html, "b.txt").find("2.6.4-x86-64"), std::string::npos);

  // The first differing slice is exponent 5, where a and b head the two
  // groups; each runs its own profile.
  for (const char* line : {"(A: a.txt, B: b.txt)",
                           "A runs: velmora-locate fingerprint 3.2.2-x86-64 --slice dck_sin:0:5 -o A-dck_sin-0-5.txt\n",
                           "B runs: velmora-locate fingerprint 2.6.4-x86-64 --slice dck_sin:0:5 -o B-dck_sin-0-5.txt\n",
                           "then, with both files: velmora-locate narrow A-dck_sin-0-5.txt B-dck_sin-0-5.txt\n"})
    EXPECT_NE(html.find(line), std::string::npos) << line;
}

TEST(ReportPage, SplitsPastTheTableAreCountedUnderIt) {
  // Four files split eight ways, one slice each, from exponent 10 up.
  const uint8_t splits[8][4] = {{1, 2, 1, 1}, {1, 1, 2, 1}, {1, 1, 1, 2}, {1, 2, 2, 1},
                                {1, 2, 1, 2}, {1, 1, 2, 2}, {1, 2, 2, 2}, {1, 2, 3, 1}};
  std::vector<FingerprintFile> files;
  for (size_t f = 0; f < 4; ++f) {
    std::vector<std::pair<uint32_t, uint8_t>> others;
    for (uint32_t s = 0; s < 8; ++s) others.push_back({10 + s, splits[s][f]});
    files.push_back(PageFile({Sin(Profile::kX64_322, 1, others)}));
  }
  const std::string html = ReportPage(files, {"w", "x", "y", "z"});
  EXPECT_NE(html.find("<th>1 slice, first dck_sin:0:15</th></tr>"), std::string::npos);  // the sixth, the last shown
  EXPECT_EQ(html.find("<th>1 slice, first dck_sin:0:16</th>"), std::string::npos);
  EXPECT_EQ(GroupsIn(GroupRow(html, "y")), "group 1 group 2 group 1 group 2 group 1 group 2");
  EXPECT_NE(html.find("and 2 other splits over 2 slices"), std::string::npos);
}

TEST(ReportPage, TheAxisNamesPowersOfTwoUnderTheirCells) {
  // dck_sin walks exponents 1 to 128: 128 columns, the middle of column c at
  // (c + 0.5) / 128 of the width. 2^0 (127) is too close to the end, 2^1.
  const std::vector<FingerprintFile> files = {PageFile({Sin(Profile::kX64_322, 1)}),
                                        PageFile({Sin(Profile::kX64_322, 1, {{40, 2}})})};
  const std::string html = ReportPage(files, {"a.txt", "b.txt"});
  const size_t axis = html.find("<div class=\"axis\">");
  ASSERT_NE(axis, std::string::npos);
  const std::string labels = html.substr(axis, html.find("</div>", axis) - axis);
  const char* expected[] = {
      "left:0.390625%\" data-exponent=\"1\">2<sup>&#8722;126</sup>",
      "left:23.828125%\" data-exponent=\"31\">2<sup>&#8722;96</sup>",
      "left:48.828125%\" data-exponent=\"63\">2<sup>&#8722;64</sup>",
      "left:73.828125%\" data-exponent=\"95\">2<sup>&#8722;32</sup>",
      "left:99.609375%\" data-exponent=\"128\">2<sup>1</sup>",
  };
  size_t at = 0;
  for (const char* label : expected) {
    at = labels.find(label, at);
    EXPECT_NE(at, std::string::npos) << label << " in " << labels;
  }
  size_t spans = 0;
  for (size_t s = labels.find("<span"); s != std::string::npos; s = labels.find("<span", s + 1)) ++spans;
  EXPECT_EQ(spans, std::size(expected)) << labels;
}

TEST(ReportPage, EveryTextFromAFileIsEscaped) {
  FingerprintFile odd = PageFile({Sin(Profile::kX64_322, 1, {{3, 2}}), SqrtDigests()});
  std::get<ProfileFingerprint>(odd.body).kinds[0].route = "<i>made-up</i>";
  std::get<ProfileFingerprint>(odd.body).kinds[1].route = "<u>sqrt</u>";
  odd.header.os = "<script>alert(1)</script>";
  odd.header.build = "\"quoted\" & 'single'";
  odd.header.command = "velmora-locate <fingerprint>";
  const std::vector<FingerprintFile> files = {PageFile({Sin(Profile::kX64_322, 1), SqrtDigests()}), odd};
  const std::string html = ReportPage(files, {"a.txt", "<b>&.txt"});
  for (const char* raw : {"<i>", "<u>", "<script", "<b>", "<fingerprint>", "\"quoted\"", "'single'"})
    EXPECT_EQ(html.find(raw), std::string::npos) << raw;
  for (const char* escaped : {"&lt;b&gt;&amp;.txt", "<code>&lt;i&gt;made-up&lt;/i&gt;</code> (not this build's route",
                              "&lt;u&gt;sqrt&lt;/u&gt; in &lt;b&gt;&amp;.txt", "&lt;script&gt;alert(1)&lt;/script&gt;",
                              "&quot;quoted&quot; &amp; &#39;single&#39;", "(A: a.txt, B: &lt;b&gt;&amp;.txt)"})
    EXPECT_NE(html.find(escaped), std::string::npos) << escaped;
}

TEST(ReportPage, AKindOfOneFileIsNotComparedAndAnotherLevelIsRefused) {
  const std::vector<FingerprintFile> files = {PageFile({Sin(Profile::kX64_322, 1)}), PageFile({Sin(Profile::kX64_322, 1), SqrtDigests()})};
  const std::string html = ReportPage(files, {"a.txt", "b.txt"});
  EXPECT_NE(html.find("dck_sqrt: only in b.txt, not compared (no other file has it)"), std::string::npos);
  EXPECT_NE(html.find("differ: 0 of 1 kinds compared</h1>"), std::string::npos);

  // A page of files that share no kind would compare nothing and say so
  // only in its quiet lines: refused, as narrow refuses such a pair.
  EXPECT_THROW(
      {
        try {
          ReportPage({PageFile({Sin(Profile::kX64_322, 1)}), PageFile({SqrtDigests()}), PageFile({})}, {"a.txt", "b.txt", "c.txt"});
        } catch (const RefusedFile& refused) {
          EXPECT_STREQ(refused.what(), "no kind in common: no kind is in two of the 3 files, so nothing is compared");
          throw;
        }
      },
      RefusedFile);

  FingerprintFile batches = PageFile({});
  batches.body = SliceBatchDigests{};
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
