// Resource ids of the plug-in's own resources (resources/Ravelbox.rc).
#pragma once

// Cursors, in the order the application loads them.
#define IDC_CURSOR_COMPONENT  3012 // over a component in the schematic or the front panel
#define IDC_CURSOR_CROSS      3020
#define IDC_CURSOR_CONNECTOR  215  // over a connector that can be linked
#define IDC_CURSOR_ARROW      3018 // ArrowCursor
#define IDC_CURSOR_BACKGROUND 3017 // over empty schematic
#define IDC_CURSOR_SIZE_WE    3015
#define IDC_CURSOR_HAND       3016 // HandCursor
#define IDC_CURSOR_SIZE_NS    3019
#define IDC_CURSOR_NO         3014
#define IDC_CURSOR_WAIT       3011
#define IDC_CURSOR_PANEL      216  // over a front-panel graphic

// Dialogs.
#define IDD_EDITOR_BLANK      1003 // owned by the editor window, never shown
#define IDD_PLAYER            102  // the panel dialog of a custom-dialog component
#define IDD_COMPONENT_PROPS   144  // the caption dialog of schematic editing
#define IDD_SCHEMATIC         201  // no window loads it
#define IDC_COMPONENT_NAME    1005 // the caption's edit control

// The player's icon.
#define IDI_PLAYER            128

// The popup menu (no window loads it) and its commands; the editor window answers them
// with nothing.
#define IDR_PANEL_MENU        201
#define ID_VIEW_SCHEMATIC     32770
#define ID_APP_ABOUT          32786

// The toolbar of those two commands and its button images (no window loads it).
#define IDR_TOOLBAR           210
#define RT_TOOLBAR_RECORD     241 // the resource type of toolbar records
