// Real message boxes and the real file-save dialog, answered by the script front end: the same
// answers, paths and transcripts as the window model gives for the same script.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/FileDialog.h"
#include "framework/MessageBox.h"
#include "framework/cp932/Cp932.h"
#include "framework/script/ScriptSession.h"
#include "framework/win32/Api.h"
#include "framework/win32/RealBoxes.h"
#include "framework/win32/RealWindows.h"

namespace fsx::framework {
namespace {

using script::ScriptSession;
namespace fs = std::filesystem;

// The test's own folder below the Windows temporary folder, removed afterwards.
class Folder {
  public:
    Folder() {
        path_ =
            fs::temp_directory_path() / ("fsx-boxes-" + std::to_string(fsx::win32::ProcessId()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // The folder as a Windows path in code page 932, without a final backslash.
    std::string Windows() const { return path_.string(); }

  private:
    fs::path path_;
};

struct Outcome {
    std::vector<int> answers;
    std::vector<std::string> paths;  // "" for a cancelled dialog
    std::string transcript;
    std::vector<std::string> diagnostics;
};

using Steps = void (*)(Outcome&, const std::string& folder);

Outcome Play(bool real, const std::string& script, const std::string& folder, Steps steps) {
    win32::SetRealWindows(real);
    Outcome o;
    {
        ScriptSession s(script);
        steps(o, folder);
        o.transcript = s.TranscriptText();
        o.diagnostics = s.Diagnostics();
    }
    win32::SetRealWindows(false);
    return o;
}

// Plays the steps on the model, then on the real boxes; both must agree.
Outcome PlayBoth(const std::string& script, const std::string& folder, Steps steps) {
    Outcome model = Play(false, script, folder, steps);
    Outcome real = Play(true, script, folder, steps);
    EXPECT_EQ(real.answers, model.answers);
    EXPECT_EQ(real.paths, model.paths);
    EXPECT_EQ(real.transcript, model.transcript);
    EXPECT_EQ(real.diagnostics, model.diagnostics);
    return real;
}

std::string Save(const std::string& folder, const std::string& file, DWORD flags) {
    CFileDialog dialog(FALSE, "XML", file.c_str(), flags, "Xml Files (*.xml)|*.xml||");
    dialog.m_ofn.lpstrTitle = "Save";
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : std::string();
}

// The flags the program gives its save dialog, and the usual ones of the framework's default.
constexpr DWORD kProgramFlags =
    OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
constexpr DWORD kDefaultFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

TEST(RealBoxes, EveryKindOfBoxGetsTheScriptsAnswer) {
    Folder folder;
    Outcome o = PlayBoth(
        "answer ok\n"
        "answer yes\n"
        "answer no\n"
        "answer yes\n"
        "answer ok\n",
        folder.Windows(), [](Outcome& out, const std::string&) {
            out.answers.push_back(
                MessageBoxA(nullptr, "done", "caption", MB_OK | MB_ICONINFORMATION));
            out.answers.push_back(
                MessageBoxA(nullptr, "go on?", "caption", MB_YESNOCANCEL | MB_ICONQUESTION));
            out.answers.push_back(
                MessageBoxA(nullptr, "replace?", "caption", MB_YESNO | MB_ICONWARNING));
            out.answers.push_back(
                HostMessageBox(nullptr, "from the host", "host", MB_YESNO | MB_ICONQUESTION));
            out.answers.push_back(
                MessageBoxA(nullptr, "stop?", nullptr, MB_OKCANCEL | MB_ICONERROR));
        });
    EXPECT_EQ(o.answers, (std::vector<int>{IDOK, IDYES, IDNO, IDYES, IDOK}));
    EXPECT_NE(o.transcript.find(R"("via":"host")"), std::string::npos);
}

TEST(RealBoxes, ScriptThatDoesNotFitGetsTheFallbackAnswers) {
    Folder folder;
    Outcome o = PlayBoth(
        "nosave\n"      // an OK box waits for its answer line; this one is left for later
        "answer ok\n",  // does not fit a yes/no box
        folder.Windows(), [](Outcome& out, const std::string&) {
            out.answers.push_back(MessageBoxA(nullptr, "done", "caption", MB_OK));
            out.answers.push_back(MessageBoxA(nullptr, "unfitting", "caption", MB_YESNO));
            out.answers.push_back(MessageBoxA(nullptr, "after the end", "caption", MB_YESNOCANCEL));
        });
    EXPECT_EQ(o.answers, (std::vector<int>{IDOK, IDNO, IDNO}));
    EXPECT_EQ(o.diagnostics.size(), 2u);
}

TEST(RealBoxes, SaveDialogReturnsThePathTheModelResolves) {
    Folder folder;
    std::ofstream(fs::path(folder.Windows()) / "old.xml") << "old";
    const std::string japanese =
        cp932::FromUtf8("表示決算書");  // 表 ends in the byte of a backslash
    const std::string script =
        "save report\n"  // relative, no extension
        "save " +
        folder.Windows() +
        "\\old.xml\n"       // an existing file, no second question
        "save notes.txt\n"  // an extension of its own
        "nosave\n"
        "save missing\\report.xml\n"  // a folder that does not exist
        "save " +
        cp932::ToUtf8(japanese) + "\n";
    Outcome o = PlayBoth(script, folder.Windows(), [](Outcome& out, const std::string& at) {
        out.paths.push_back(Save(at, "", kProgramFlags));
        out.paths.push_back(Save(at, "old.xml", kDefaultFlags));
        out.paths.push_back(Save(at, "", kProgramFlags));
        out.paths.push_back(Save(at, "first.xml", kProgramFlags));
        out.paths.push_back(Save(at, "", kProgramFlags));
        out.paths.push_back(Save(at, "", kProgramFlags));
    });
    const std::string f = folder.Windows() + "\\";
    EXPECT_EQ(o.paths, (std::vector<std::string>{f + "report.XML", f + "old.xml", f + "notes.txt",
                                                 "", "", f + japanese + ".XML"}));
    ASSERT_EQ(o.diagnostics.size(), 1u);
    EXPECT_NE(o.diagnostics[0].find("the folder does not exist"), std::string::npos);
}

TEST(RealBoxes, InitialNameTheDialogRefusesStillOpensTheDialog) {
    Folder folder;
    Outcome o =
        PlayBoth("save report\n", folder.Windows(), [](Outcome& out, const std::string& at) {
            out.paths.push_back(Save(at, "bad*name?.xml", kProgramFlags));
        });
    EXPECT_EQ(o.paths, (std::vector<std::string>{folder.Windows() + "\\report.XML"}));
}

// A name that the model takes and the real dialog refuses (a character no file name holds): the
// dialog's own box is closed, the dialog cancelled, and the run is told.
TEST(RealBoxes, NameTheRealDialogRefusesCancelsIt) {
    Folder folder;
    Outcome o = Play(
        true, "save a<b\nsave c*d\n", folder.Windows(), [](Outcome& out, const std::string& at) {
            out.paths.push_back(Save(at, "", kProgramFlags));
            out.paths.push_back(
                Save(at, "", kProgramFlags));  // a pattern only filters the dialog's list
        });
    EXPECT_EQ(o.paths, (std::vector<std::string>{"", ""}));
    ASSERT_EQ(o.diagnostics.size(), 2u);
    EXPECT_NE(
        o.diagnostics[0].find("the file dialog refused \"" + folder.Windows() + "\\a<b.XML\""),
        std::string::npos)
        << o.diagnostics[0];
    EXPECT_NE(o.diagnostics[1].find("did not take the name"), std::string::npos)
        << o.diagnostics[1];
    EXPECT_NE(o.transcript.find(R"("result":null)"), std::string::npos);
}

// What the real dialog itself does with the program's flags, and why it gets others.
TEST(RealBoxes, ProgramsFlagsWouldMakeTheRealDialogAskAgain) {
    Folder folder;
    const std::string existing = folder.Windows() + "\\old.xml";
    std::ofstream(existing) << "old";
    const std::function<std::optional<std::string>()> answer = [&] {
        return std::optional<std::string>(existing);
    };
    fsx::win32::FileDialogParams params;
    params.filter = win32::DialogFilter("Xml Files (*.xml)|*.xml||");
    params.defExt = "XML";
    params.folder = folder.Windows();

    params.flags = kDefaultFlags | OFN_EXPLORER;  // the overwrite question of the dialog's own
    fsx::win32::FileDialogOutcome asked = fsx::win32::ShowFileDialog(params, &answer);
    EXPECT_FALSE(asked.path);
    EXPECT_FALSE(asked.refusal.empty());

    params.flags = win32::RealDialogFlags(kDefaultFlags);
    fsx::win32::FileDialogOutcome taken = fsx::win32::ShowFileDialog(params, &answer);
    EXPECT_EQ(taken.path, existing);
    EXPECT_TRUE(taken.refusal.empty());
}

// Without a display no real box can be made: the script's answers hold as on the model, and
// stderr says why. (ctest runs this one on its own with DISPLAY empty; on a display it is skipped.)
TEST(RealBoxesWithoutDisplay, AnswersComeFromTheScript) {
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') GTEST_SKIP() << "a display is there";
    Folder folder;
    Outcome o = Play(true, "answer yes\nsave report\n", folder.Windows(),
                     [](Outcome& out, const std::string& at) {
                         out.answers.push_back(MessageBoxA(nullptr, "go on?", "caption", MB_YESNO));
                         out.paths.push_back(Save(at, "", kProgramFlags));
                     });
    EXPECT_EQ(o.answers, (std::vector<int>{IDYES}));
    EXPECT_EQ(o.paths, (std::vector<std::string>{folder.Windows() + "\\report.XML"}));
    ASSERT_EQ(o.diagnostics.size(), 2u);
    EXPECT_NE(o.diagnostics[0].find("cannot show a message box"), std::string::npos)
        << o.diagnostics[0];
    EXPECT_NE(o.diagnostics[1].find("cannot show the file dialog"), std::string::npos)
        << o.diagnostics[1];
}

TEST(RealBoxes, FilterAndFlagsForTheRealDialog) {
    using namespace std::string_literals;
    EXPECT_EQ(win32::DialogFilter("Xml Files (*.xml)|*.xml||"), "Xml Files (*.xml)\0*.xml\0\0"s);
    EXPECT_EQ(win32::DialogFilter("A|*.a"), "A\0*.a\0\0"s);
    EXPECT_EQ(win32::DialogFilter(""), "\0\0"s);
    // 0x95 0x7C is one character whose second byte is '|'.
    EXPECT_EQ(win32::DialogFilter("\x95\x7C|*.x||"), "\x95\x7C\0*.x\0\0"s);

    const DWORD flags = win32::RealDialogFlags(kProgramFlags | OFN_OVERWRITEPROMPT);
    EXPECT_EQ(flags & (OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST), 0u);
    EXPECT_EQ(flags & (OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_EXPLORER),
              OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_EXPLORER);
}

}  // namespace
}  // namespace fsx::framework
