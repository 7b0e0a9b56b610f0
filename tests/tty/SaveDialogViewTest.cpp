/*
 * Runs the save dialog on a temporary folder mapped as drive D: and checks what it lists, where it
 * moves and which path it returns. Keys, typed text and clicks all go in through Press, whose
 * outcome is not done while the dialog stays open, done with a path after a choice, and done
 * without one after a cancel. The mapping and the request must be complete before a view is built,
 * because it shows its initial folder from the start. Folders and result paths with Japanese in
 * them are compared as FSX_SJ strings, displayed names and messages as plain literals.
 */
#include "framework/tty/SaveDialogView.h"

#include <gtest/gtest.h>

#include "framework/FileDialog.h"
#include "framework/KeyState.h"
#include "framework/PathMapping.h"
#include "framework/cp932/Cp932.h"
#include "tests/support/TempDir.h"

namespace fsx::framework::tty {
namespace {

using fsx::testing::TempDir;

KeyEvent Key(int vk, bool shift = false, bool ctrl = false, bool alt = false) {
    KeyEvent e;
    e.kind = KeyEvent::Kind::Key;
    e.key = KeyStroke{vk, shift, ctrl, alt};
    return e;
}

KeyEvent Text(const std::string& utf8) {
    KeyEvent e;
    e.kind = KeyEvent::Kind::Text;
    e.text = utf8;
    return e;
}

class SaveDialogViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(EnsureUtf8Locale());
        dir_.Write("b.xml", "");
        dir_.Write("A.XML", "");
        dir_.Write("notes.txt", "");
        // Must stay out of the list although it matches *.xml, because its name starts with a dot.
        dir_.Write(".hidden.xml", "");
        dir_.Write("決算/old.xml", "");
        dir_.Write("sub/x.xml", "");
        platform::PathMapping m;
        m.MapDrive(platform::DriveMapping{'D', dir_.Path(), 3, false});
        // The share points into the same tree as D:, so x.xml can be reached as D:\sub\x.xml and
        // as \\srv\data\x.xml.
        m.MapShare(platform::ShareMapping{"srv", "data", dir_.Path() / "sub", false});
        paths_ = std::make_unique<platform::ScopedPathMapping>(std::move(m));
        request_.title = FSX_SJ("保存ファイルを指定");
        request_.filter = "Xml Files (*.xml)|*.xml||";
        request_.defExt = "XML";
        request_.file = "*.xml";
        request_.folder = "D:\\";
        request_.flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    }
    static std::vector<std::string> Names(const SaveDialogView& v) {
        std::vector<std::string> names;
        for (const auto& e : v.Entries()) names.push_back(e.display);
        return names;
    }
    // Sends one event for each byte, so it suits ASCII only: a Japanese character would be cut
    // into three pieces that are not valid UTF-8.
    static void Type(SaveDialogView& v, const std::string& utf8) {
        for (char c : utf8) v.Press(Text(std::string(1, c)));
    }

    TempDir dir_;
    // Declared after dir_ and therefore destroyed before it, so the mapping object does not
    // outlive the folder it points to.
    std::unique_ptr<platform::ScopedPathMapping> paths_;
    FileDialogRequest request_;
};

TEST_F(SaveDialogViewTest, ListsFoldersAndMatchingFilesOfTheInitialFolder) {
    SaveDialogView v(request_);
    EXPECT_EQ(v.Folder(), "D:\\");
    // The way up comes first, then the folders, then the files. A.XML is there because the pattern
    // ignores case; notes.txt does not match it.
    EXPECT_EQ(Names(v), (std::vector<std::string>{"..\\", "sub\\", "決算\\", "A.XML", "b.xml"}));
    EXPECT_EQ(v.FileName(), "*.xml");
    EXPECT_EQ(v.Focus(), SaveDialogView::Part::Name);
}

TEST_F(SaveDialogViewTest, MovesIntoFoldersUpAndToTheDrivesAndShares) {
    SaveDialogView v(request_);
    v.Press(Key(VK_TAB, true));  // to the list
    ASSERT_EQ(v.Focus(), SaveDialogView::Part::List);
    // The list starts on entry 0, ..\, so two steps down reach entry 2.
    v.Press(Key(VK_DOWN));
    v.Press(Key(VK_DOWN));  // 決算, after sub
    v.Press(Key(VK_RETURN));
    EXPECT_EQ(v.Folder(), FSX_SJ("D:\\決算\\"));
    EXPECT_EQ(Names(v), (std::vector<std::string>{"..\\", "old.xml"}));
    v.Press(Key(VK_BACK));
    EXPECT_EQ(v.Folder(), "D:\\");
    EXPECT_EQ(v.Entries()[v.Selected()].display, "決算\\");  // where we came from
    v.Press(Key(VK_HOME));
    v.Press(Key(VK_RETURN));  // ..\ above the root: the drives and shares
    EXPECT_EQ(v.Folder(), "");
    std::vector<std::string> roots = Names(v);
    // SetUp maps only D: and the share; Z: is in the list without it, so a further mapping in
    // SetUp changes this count and the indexes below.
    ASSERT_EQ(roots.size(), 3u);  // D:, Z:, \\srv\data
    EXPECT_EQ(roots[0].substr(0, 3), "D:\\");
    EXPECT_EQ(roots[2].substr(0, 11), "\\\\srv\\data\\");
    v.Press(Key(VK_END));
    v.Press(Key(VK_RETURN));
    EXPECT_EQ(v.Folder(), "\\\\srv\\data\\");
    EXPECT_EQ(Names(v), (std::vector<std::string>{"..\\", "x.xml"}));
}

TEST_F(SaveDialogViewTest, ANameIsResolvedInTheFolderShownWithTheDefaultExtension) {
    SaveDialogView v(request_);
    // The initial *.xml is replaced, not extended, by the first character typed. The name has no
    // extension, so defExt is added in its own capitals.
    Type(v, "report");
    SaveDialogView::Outcome o = v.Press(Key(VK_RETURN));
    ASSERT_TRUE(o.done);
    EXPECT_EQ(o.path, "D:\\report.XML");

    // A file chosen in the list is taken with its name.
    SaveDialogView list(request_);
    list.Press(Key(VK_TAB, true));
    list.Press(Key(VK_END));
    // Moving onto a file in the list already copies its name into the name field, before Enter is
    // pressed.
    EXPECT_EQ(list.FileName(), "b.xml");
    o = list.Press(Key(VK_RETURN));
    ASSERT_TRUE(o.done);
    EXPECT_EQ(o.path, "D:\\b.xml");
}

TEST_F(SaveDialogViewTest, WildcardsFilterFolderNamesOpenAndBadFoldersAreRefused) {
    SaveDialogView v(request_);
    Type(v, "*.txt");
    // A name with a wildcard becomes the new filter instead of a result. It applies to files only,
    // so both folders stay in the list.
    EXPECT_FALSE(v.Press(Key(VK_RETURN)).done);
    EXPECT_EQ(Names(v), (std::vector<std::string>{"..\\", "sub\\", "決算\\", "notes.txt"}));

    v.Press(Key(VK_HOME, true));  // select the name typed, then type over it
    Type(v, "sub");
    EXPECT_FALSE(v.Press(Key(VK_RETURN)).done);
    EXPECT_EQ(v.Folder(), "D:\\sub\\");

    // The folder part is looked up below D:\sub\, where there is no folder none, so Enter leaves
    // the dialog open with a message.
    Type(v, "none\\r.xml");
    EXPECT_FALSE(v.Press(Key(VK_RETURN)).done);
    EXPECT_EQ(v.Message(), "フォルダーが見つかりません。");

    // Esc and Ctrl+C cancel.
    SaveDialogView::Outcome o = v.Press(Key(VK_ESCAPE));
    EXPECT_TRUE(o.done);
    EXPECT_FALSE(o.path);
    SaveDialogView w(request_);
    o = w.Press(Key('C', false, true));
    EXPECT_TRUE(o.done);
    EXPECT_FALSE(o.path);
}

TEST_F(SaveDialogViewTest, AnExistingFileIsAskedAboutWhenTheProgramWantsIt) {
    request_.flags |= OFN_OVERWRITEPROMPT;
    request_.file = "b.xml";
    SaveDialogView v(request_);
    // The view asks the question itself: the caller sees only an outcome that is not done, and the
    // next Press answers the question instead of reaching the name field.
    EXPECT_FALSE(v.Press(Key(VK_RETURN)).done);  // the question
    EXPECT_FALSE(v.Press(Key('N')).done);        // no: back in the dialog
    EXPECT_FALSE(v.Press(Key(VK_RETURN)).done);
    SaveDialogView::Outcome o = v.Press(Key('Y'));
    ASSERT_TRUE(o.done);
    EXPECT_EQ(o.path, "D:\\b.xml");
}

TEST_F(SaveDialogViewTest, AnInitialFolderThatIsNotThereFallsBackToTheCurrentOne) {
    // Has to come before the view is built, as the fallback is chosen then. The folder sub differs
    // from the root of D:, so falling back to the root would fail the test.
    platform::Paths().SetCurrentDirectory("D:\\sub");
    request_.folder = "D:\\missing\\";
    SaveDialogView v(request_);
    EXPECT_EQ(v.Folder(), "D:\\sub\\");
    Canvas canvas(24, 80);
    std::optional<CellRect> at = v.Place(canvas.Area());
    ASSERT_TRUE(at);
    CursorPos cursor = v.Paint(canvas, *at);
    EXPECT_NE(canvas.RowText(at->row).find("保存ファイルを指定"), std::string::npos);
    EXPECT_NE(canvas.RowText(at->row + 1).find("保存する場所: D:\\sub\\"), std::string::npos);
    // The name row is counted from the bottom edge and the folder line from the top, so neither
    // check depends on how many list rows lie between. The cursor is on the name row because the
    // name field has the focus at first.
    EXPECT_NE(canvas.RowText(at->Bottom() - 5).find("ファイル名(N): [*.xml"), std::string::npos);
    EXPECT_EQ(cursor.row, at->Bottom() - 5);
    EXPECT_FALSE(v.Place(CellRect{0, 0, 12, 80}));
}

TEST_F(SaveDialogViewTest, AClickSelectsADoubleClickOpensAndTheButtonsTakeClicks) {
    SaveDialogView v(request_);
    Canvas canvas(30, 100);
    std::optional<CellRect> frame = v.Place(canvas.Area());
    ASSERT_TRUE(frame);
    v.Paint(canvas, *frame);
    // Makes a click on the first place, from the top row down, where the canvas shows the text. It
    // reads the canvas as last painted, so the view has to be painted again after each change that
    // moves things.
    auto at = [&](const std::string& text, int clicks = 1) {
        KeyEvent e;
        e.kind = KeyEvent::Kind::Click;
        e.clicks = clicks;
        e.row = -1;
        for (int r = 0; r < canvas.Rows() && e.row < 0; ++r)
            if (std::size_t c = canvas.RowText(r).find(text); c != std::string::npos) {
                e.row = r;
                // The find result counts bytes, but a click needs a column: 決算 in front of the
                // text would be 6 bytes but 4 columns.
                e.col = Utf8Width(canvas.RowText(r).substr(0, c));
            }
        EXPECT_GE(e.row, 0) << text;
        return e;
    };
    // One click on 決算\ selects it; a second click there opens it.
    EXPECT_FALSE(v.Press(at("決算\\")).done);
    EXPECT_EQ(v.Focus(), SaveDialogView::Part::List);
    EXPECT_EQ(v.Entries()[v.Selected()].display, "決算\\");
    EXPECT_EQ(v.Folder(), "D:\\");
    // The position is taken before the repaint, so the second click lands on the very cell of the
    // first.
    KeyEvent twice = at("決算\\", 2);
    v.Paint(canvas, *frame);
    EXPECT_FALSE(v.Press(twice).done);
    EXPECT_EQ(v.Folder(), FSX_SJ("D:\\決算\\"));
    // A click on a file takes its name; 保存 saves it.
    v.Paint(canvas, *frame);
    EXPECT_FALSE(v.Press(at("old.xml")).done);
    EXPECT_EQ(v.FileName(), "old.xml");
    v.Paint(canvas, *frame);
    // The (S) is needed: 保存 alone would be found first in the title row.
    SaveDialogView::Outcome o = v.Press(at("保存(S)"));
    ASSERT_TRUE(o.done);
    EXPECT_EQ(o.path, FSX_SJ("D:\\決算\\old.xml"));

    // The close box and キャンセル cancel; a click into the name field gives it the focus.
    for (const char* cancel : {"[X]", "キャンセル"}) {
        SaveDialogView w(request_);
        // Tab takes the focus off the name field, so that the click below has to bring it back.
        w.Press(Key(VK_TAB));
        // This view never calls Place; Paint alone tells it the frame against which its clicks are
        // read. The frame of the first view fits, as the canvas is the same.
        w.Paint(canvas, *frame);
        EXPECT_FALSE(w.Press(at("*.xml")).done);
        EXPECT_EQ(w.Focus(), SaveDialogView::Part::Name);
        o = w.Press(at(cancel));
        EXPECT_TRUE(o.done) << cancel;
        EXPECT_FALSE(o.path) << cancel;
    }
}

}  // namespace
}  // namespace fsx::framework::tty
