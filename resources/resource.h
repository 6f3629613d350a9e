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
