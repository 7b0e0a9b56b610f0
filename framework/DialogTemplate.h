// Dialog templates as data, and the registry that dialogs are created from.
//
// A template says everything about a dialog that does not change while it runs: caption, font,
// frame, size and the controls in tab order, each with its id, kind, text, position, size and
// style bits (WindowStyles.h). The dialog manager takes all of its rules from these bits; every
// front end reads the same data. The framework holds no templates of its own: the program
// registers its templates at start (RegisterDialogTemplates), and tests register their own.
// Texts are code page 932.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "framework/WinTypes.h"
#include "framework/WindowStyles.h"

namespace fsx::framework {

// The control id of controls that have none ("IDC_STATIC"); they are never named in the
// transcript and cannot be addressed by id.
inline constexpr int kNoControlId = -1;

enum class ControlKind {
    Static,           // "Static": a label; SS_RIGHT, SS_CENTERIMAGE, SS_NOPREFIX
    Edit,             // "Edit": one line of text; ES_NUMBER, ES_RIGHT, ES_AUTOHSCROLL, ES_READONLY
    PushButton,       // "Button" BS_PUSHBUTTON or BS_DEFPUSHBUTTON
    AutoRadioButton,  // "Button" BS_AUTORADIOBUTTON: checking one unchecks the others of its group
    GroupBox,         // "Button" BS_GROUPBOX: a frame with a caption, never focused
    ProgressBar,      // "msctls_progress32"; PBS_SMOOTH
};

// The window class name of a kind, as a resource names it ("Static", "Edit", "Button",
// "msctls_progress32").
const char* ClassNameOf(ControlKind kind);

struct ControlTemplate {
    int id = kNoControlId;
    ControlKind kind = ControlKind::Static;
    std::string text;                     // initial text; '&' marks the mnemonic, "&&" is a '&'
    short x = 0, y = 0, cx = 0, cy = 0;   // dialog units
    DWORD style = WS_CHILD | WS_VISIBLE;  // WS_*, with the kind's SS_/ES_/BS_/PBS_ bits
    DWORD exStyle = 0;                    // WS_EX_*
};

struct DialogFont {
    std::string face;  // code page 932
    int pointSize = 9;
    int weight = 0;  // 0 = default
    bool italic = false;
    int charset = 1;  // DEFAULT_CHARSET
};

struct DialogTemplate {
    UINT id = 0;
    bool extended = false;  // DIALOGEX
    std::string title;      // caption, code page 932
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DialogFont font;
    std::vector<ControlTemplate> controls;  // in tab order
    // The keys that work in the dialog, as a text front end's hint line names them; empty: the
    // front end says what its controls offer. No part of the dialog's behaviour.
    std::string keyHint;
};

// Adds templates to the registry; a template with an id already registered replaces it.
void RegisterDialogTemplate(DialogTemplate dialogTemplate);
void RegisterDialogTemplates(std::span<const DialogTemplate> templates);
// The registered template with that id, or null.
const DialogTemplate* FindDialogTemplate(UINT id);

}  // namespace fsx::framework
