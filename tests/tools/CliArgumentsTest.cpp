/*
 * Tests the command-line reader through three functions. ParseCliArguments turns an argument list
 * into ordered steps: inputs, outputs, and options with or without a value. OptionTakesValue
 * decides whether a name consumes the next argument. ParseToolOptions removes the leading
 * double-dash options from the list in place and returns them. Checks compare whole step vectors
 * and the exact text of each CliUsageError.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "tools/CliArguments.h"

namespace {

using Kind = CliStep::Kind;
using Args = std::vector<std::string>;
using Steps = std::vector<CliStep>;

// A switch uses the default empty value, so it compares equal to a step the parser reads without a
// value.
CliStep Opt(const std::string& name, const std::string& value = "") {
  return {Kind::Option, name, value};
}
// Files carry an empty name and keep the file in the value field, for both inputs and outputs.
CliStep In(const std::string& file) { return {Kind::Input, "", file}; }
CliStep Out(const std::string& file) { return {Kind::Output, "", file}; }

// Each case lists the arguments and the steps they must produce, in the same order.
TEST(CliArguments, StepsInTheirOrder) {
  const struct {
    Args args;
    Steps steps;
  } cases[] = {
      {{"-i", "in.avi", "out.flv"}, {In("in.avi"), Out("out.flv")}},
      // values are taken whatever they look like; switches take none
      {{"-ss", "5", "-i", "in.avi", "-an", "-b", "368k", "-r", "15", "out.flv"},
       {Opt("ss", "5"), In("in.avi"), Opt("an"), Opt("b", "368k"), Opt("r", "15"), Out("out.flv")}},
      {{"-itsoffset", "-2", "-i", "-dash.avi", "-vn", "-y", "-acodec", "copy", "out.mp3"},
       {Opt("itsoffset", "-2"), In("-dash.avi"), Opt("vn"), Opt("y"), Opt("acodec", "copy"),
        Out("out.mp3")}},
      // a name nobody knows here takes one value and goes to the engine as it is
      {{"-i", "in.avi", "-no_such_option", "7", "out.flv"},
       {In("in.avi"), Opt("no_such_option", "7"), Out("out.flv")}},
      // several files, and options after the last output (newvideo acts on it)
      {{"-i", "a.avi", "-i", "b.wav", "x.mp4", "-vcodec", "mpeg4", "-newvideo"},
       {In("a.avi"), In("b.wav"), Out("x.mp4"), Opt("vcodec", "mpeg4"), Opt("newvideo")}},
      // "-" alone is a file name (standard output)
      {{"-i", "in.avi", "-f", "flv", "-"}, {In("in.avi"), Opt("f", "flv"), Out("-")}},
  };
  // On failure, printing the arguments shows which case went wrong.
  for (const auto& c : cases) {
    EXPECT_EQ(ParseCliArguments(c.args), c.steps) << ::testing::PrintToString(c.args);
  }
}

TEST(CliArguments, SwitchesTakeNoValue) {
  for (const char* name :
       {"dump", "hex", "re", "loop_input", "copyts", "shortest", "intra", "vn", "sameq",
        "deinterlace", "psnr", "qphist", "an", "sn", "isync", "n", "y", "newaudio", "vstats"}) {
    EXPECT_FALSE(OptionTakesValue(name)) << name;
  }
  // Exact names decide: "an2" takes a value though "an" is a switch.
  for (const char* name : {"f", "t", "b", "ab", "s", "r", "vcodec", "vstats_file", "vpre",
                           "threads", "g", "preset", "an2", "V"}) {
    EXPECT_TRUE(OptionTakesValue(name)) << name;
  }
}

// Every row of the engine's table, as the command line reads it: a switch stands
// alone, anything else takes the argument after it.
TEST(CliArguments, EveryOptionRowIsReadAsTheTableSays) {
  for (const OptionRow& row : OptionRows()) {
    const std::string name = row.name;
    // -i turns its value into an input step rather than an option step, so the expectation below
    // would not fit it.
    if (name == "i") continue;
    const bool takesValue = row.arity == OptionArity::Value;
    // "-x" comes right after the option. A value option takes it even though it starts with a
    // dash. A switch leaves it to be read as option x, which then takes out.flv.
    const Args args = {"-i", "in.avi", "-" + name, "-x", "out.flv"};
    const Steps expected = takesValue ? Steps{In("in.avi"), Opt(name, "-x"), Out("out.flv")}
                                      : Steps{In("in.avi"), Opt(name), Opt("x", "out.flv")};
    if (takesValue) {
      EXPECT_EQ(ParseCliArguments(args), expected) << name;
    } else {
      // "-x" is an option of its own, which takes "out.flv": no output remains.
      EXPECT_THROW(ParseCliArguments(args), CliUsageError) << name;
      // Without "-x", a switch is followed straight by the output file, which stays an output.
      EXPECT_EQ(ParseCliArguments({"-i", "in.avi", "-" + name, "out.flv"}),
                (Steps{In("in.avi"), Opt(name), Out("out.flv")}))
          << name;
    }
  }
}

// Messages are compared exactly through what(), so a wording change breaks these cases.
TEST(CliArguments, Refusals) {
  const struct {
    Args args;
    const char* message;
  } cases[] = {
      {{}, "no input file (-i INPUT)"},
      {{"in.avi", "out.flv"}, "output file 'in.avi' comes before any -i INPUT"},
      {{"-b", "300k", "out.flv", "-i", "in.avi"},
       "output file 'out.flv' comes before any -i INPUT"},
      {{"-i", "in.avi"}, "no output file"},
      {{"-i", "in.avi", "-an"}, "no output file"},
      {{"-i"}, "option -i needs a value"},
      {{"-i", "in.avi", "out.flv", "-ab"}, "option -ab needs a value"},
      {{"-i", "in.avi", "-b", "out.flv"}, "no output file"},  // out.flv became the value
  };
  for (const auto& c : cases) {
    try {
      ParseCliArguments(c.args);
      // Reached only when nothing was thrown. Any other exception type escapes the catch and fails
      // the test.
      ADD_FAILURE() << "accepted " << ::testing::PrintToString(c.args);
    } catch (const CliUsageError& error) {
      EXPECT_STREQ(error.what(), c.message) << ::testing::PrintToString(c.args);
    }
  }
}

TEST(CliArguments, ToolOptionsComeFirst) {
  Args args{"--progress-interval", "250", "--help", "-i", "in.avi", "--not-mine", "out.flv"};
  const CliToolOptions tool = ParseToolOptions(args);
  EXPECT_EQ(tool.progressIntervalMs, 250);
  EXPECT_TRUE(tool.help);
  // Only the leading tool options are removed. "--not-mine" comes after "-i", so it stays for
  // ParseCliArguments.
  EXPECT_EQ(args, (Args{"-i", "in.avi", "--not-mine", "out.flv"})) << "only the leading ones";

  Args none{"-i", "in.avi", "out.flv"};
  // With no tool options, the interval stays 0 and the list keeps all three arguments.
  EXPECT_EQ(ParseToolOptions(none).progressIntervalMs, 0);
  EXPECT_EQ(none.size(), 3u);

  const struct {
    Args args;
    const char* message;
  } refusals[] = {
      {{"--nope", "-i", "in.avi", "out.flv"}, "unknown option --nope"},
      {{"--progress-interval"}, "option --progress-interval needs a value"},
      {{"--progress-interval", "0"}, "--progress-interval takes milliseconds above 0, not '0'"},
      {{"--progress-interval", "5s"}, "--progress-interval takes milliseconds above 0, not '5s'"},
  };
  for (const auto& c : refusals) {
    // ParseToolOptions edits its argument list, and c.args is const, so it works on a copy.
    Args copy = c.args;
    try {
      ParseToolOptions(copy);
      ADD_FAILURE() << "accepted " << ::testing::PrintToString(c.args);
    } catch (const CliUsageError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

}  // namespace
