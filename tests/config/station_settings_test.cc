// MARANTIX.INI: what a hand-edited file may hold, the message for each kind of bad line, and
// a rewrite that keeps the operator's comments and order.
#include "config/station_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/file_system.h"
#include "temp_dir.h"

namespace mx {
namespace {

// The sample mixes CRLF and LF endings, "=" with and without spaces around it, an indented ";"
// comment and a last line with no line end. The call comes back in upper case and the host name in
// lower case, whichever way they were typed.
TEST(StationSettings, AHandWrittenFileIsRead) {
  StationSettings s;
  ASSERT_TRUE(ParseStationSettings("# my station\r\n"
                                   "Call = dl1abc/p\r\n"
                                   "\r\n"
                                   "  ; the shack PC\r\n"
                                   "RIGCTLD_HOST = Shack.local\r\n"
                                   "rigctld_port=4533\r\n"
                                   "cluster_host = dxc.nc7j.com\n"
                                   "wsjtx_address = 0.0.0.0\n"
                                   "wsjtx_port = 0",
                                   &s)
                  .ok());
  EXPECT_EQ(s.call, std::optional<std::string>("DL1ABC/P"));
  EXPECT_EQ(s.rigctld_host, "shack.local");
  EXPECT_EQ(s.rigctld_port, 4533);
  EXPECT_EQ(s.cluster_host, "dxc.nc7j.com");
  EXPECT_EQ(s.cluster_port, 7300);  // not given: the default
  EXPECT_EQ(s.wsjtx_address, "0.0.0.0");
  // Zero is a legal value here because it switches this port off; the next but one test shows
  // rigctld_port refusing it.
  EXPECT_EQ(s.wsjtx_port, 0);
}

TEST(StationSettings, AnEmptyFileGivesTheDefaultsAndNoCall) {
  StationSettings s;
  ASSERT_TRUE(ParseStationSettings("", &s).ok());
  EXPECT_EQ(s, StationSettings{});
  // An absent call line leaves the optional without a value, which is not the same as a call line
  // with nothing after the "=".
  EXPECT_FALSE(s.call);  // MYCALL.TXT is read then
  EXPECT_EQ(s.rigctld_host + ":" + std::to_string(s.rigctld_port), "localhost:4532");
  EXPECT_EQ(s.wsjtx_address + ":" + std::to_string(s.wsjtx_port), "127.0.0.1:2237");
}

TEST(StationSettings, EachBadLineIsNamedWithWhatIsWanted) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"call = W1AW\nrigctld_port = 65536\n",
       "line 2: rigctld_port wants a port number from 1 to 65535"},
      {"rigctld_port = 0", "line 1: rigctld_port wants a port number from 1 to 65535"},
      {"rigctld_port = 4532x", "line 1: rigctld_port wants a port number from 1 to 65535"},
      {"wsjtx_port = -1", "line 1: wsjtx_port wants a port number from 0 (off) to 65535"},
      {"wsjtx_address = localhost",
       "line 1: wsjtx_address wants an IPv4 address such as 127.0.0.1"},
      {"wsjtx_address = 127.0.0", "line 1: wsjtx_address wants an IPv4 address such as 127.0.0.1"},
      {"wsjtx_address = 127.0.0.1.5",
       "line 1: wsjtx_address wants an IPv4 address such as 127.0.0.1"},
      {"rigctld_host =",
       "line 1: rigctld_host wants a host name or address (letters, digits, "
       "\".\", \"-\", \":\")"},
      {"cluster_host = dxc;rm -rf",
       "line 1: cluster_host wants a host name or address (letters, "
       "digits, \".\", \"-\", \":\")"},
      {"call = K1 ABC", "line 1: call wants 1 to 11 letters, digits, \"/\" or \"-\""},
      {"\n\ncluster = dxc.nc7j.com", "line 3: \"cluster\" is not a setting of Marantix"},
      {"call W1AW", "line 1: a setting is written name = value"},
      {"call = W1AW\nCALL = K1ABC", "line 2: call is given twice"},
  };
  for (const Case& c : cases) {
    StationSettings s;
    // A value other than the default 4532 shows up both a parser that resets the struct before it
    // fails and one that stores a port from the bad line.
    s.rigctld_port = 1;
    Status st = ParseStationSettings(c.text, &s);
    EXPECT_EQ(st.code(), StatusCode::kInvalid) << c.text;
    EXPECT_EQ(st.message(), c.message) << c.text;
    EXPECT_EQ(s.rigctld_port, 1) << "a refused file leaves the settings as they were";
  }
}

TEST(StationSettings, ARewriteKeepsCommentsAndOrderAndAddsWhatIsMissing) {
  const std::string old = "# my station\ncluster_port = 23\n\n; radio\ncall = W1AW\n";
  StationSettings s;
  // Parsing the old text first carries port 23 into s, so the rewrite has no reason to alter that
  // line and only the call changes in place.
  ASSERT_TRUE(ParseStationSettings(old, &s).ok());
  s.call = "K1ABC";
  s.cluster_host = "dxc.example.net";
  std::string text = UpdateStationSettingsText(old, s);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // closing "#" requires the added settings to follow the old lines, introduced by a comment.
  EXPECT_EQ(text.rfind("# my station\ncluster_port = 23\n\n; radio\ncall = K1ABC\n#", 0), 0u)
      << text;
  StationSettings back;
  ASSERT_TRUE(ParseStationSettings(text, &back).ok()) << text;
  EXPECT_EQ(back, s);
  // A new file documents every setting and reads back as written.
  std::string fresh = UpdateStationSettingsText("", StationSettings{});
  EXPECT_NE(fresh.find("\n# Hamlib's rigctld"), std::string::npos) << fresh;
  ASSERT_TRUE(ParseStationSettings(fresh, &back).ok()) << fresh;
  // The defaults hold no call, yet the fresh file has a call line with an empty value, and that
  // reads back as an empty string. An empty call is thus accepted where an empty host is an error.
  EXPECT_EQ(back.call, std::optional<std::string>(""));
}

TEST(StationSettings, TheFileIsReadAndWrittenInTheStationDirectory) {
  testing::TempDir dir;
  platform::PosixFileSystem fs;
  std::string path = dir.File(kStationSettingsFile);
  StationSettings s;
  ASSERT_TRUE(ReadStationSettings(fs, path, &s).ok());  // missing: the defaults
  EXPECT_EQ(s, StationSettings{});
  s.rigctld_port = 4533;
  ASSERT_TRUE(WriteStationSettings(fs, path, s).ok());
  StationSettings back;
  ASSERT_TRUE(ReadStationSettings(fs, path, &back).ok());
  EXPECT_EQ(back.rigctld_port, 4533);
  // The temporary stream is closed at the end of this statement, so the bad line is on disk before
  // the next read.
  std::ofstream(path, std::ios::app) << "wsjtx_port = x\n";
  Status st = ReadStationSettings(fs, path, &back);
  // The 18 characters end just before the line number, which depends on how many lines the writer
  // produced.
  EXPECT_EQ(st.message().substr(0, 18), "MARANTIX.INI line ") << st.message();
}

// The text is cut at the first CR or LF, stripped of outer blanks and put in upper case. What is
// left must pass as a whole: "K1 ABC" gives an empty string rather than "K1", and the twelve
// letters of ABCDEFGHIJKL are one more than the eleven a call may have.
TEST(StationSettings, OnlyAPlainCallSignIsTaken) {
  struct Case {
    const char* text;
    const char* call;
  };
  const Case cases[] = {
      {"n0call\n", "N0CALL"},       {"  DL1ABC/P  \r\nmore", "DL1ABC/P"},
      {"W1AW-7", "W1AW-7"},         {"", ""},
      {"K1ABC\rMYCALL X", "K1ABC"}, {"K1 ABC", ""},
      {"ABCDEFGHIJKL", ""},         {"K1ABC;", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StationCallOf(c.text), c.call) << c.text;
}

}  // namespace
}  // namespace mx
