// The main window "FRAME": the NDS tree list, the five tool buttons, the
// message pane and menu "MENU_1". Its dialog procedure FRAME_PROC also runs
// the two pickers ("SELUSER" and "SW3"), which show only the tree.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "configurator/tree_model.h"

// The prefix typed into the tree (at most 14 characters).
constexpr uint16_t FRAME_TYPEAHEAD_SIZE = 15;

// What FRAME_PROC keeps for one dialog it runs, the main window or a picker.
// A picker's record is made by its caller and passed as the DialogBoxParam
// parameter; FRAME_PROC keeps it in the dialog's DWLP_USER.
struct FrameState {
    TreeList tree;            // the rows the tree list shows
    bool picker;              // a picker ("SELUSER" or "SW3"), not the main window
    int16_t containers_only;  // 1 in the container picker: the tree holds containers only
    TreeItem* picker_result;  // where a picker copies the chosen row
    bool picker_ended;        // a double click (or Enter) on a user or group has ended the picker
    char typeahead[FRAME_TYPEAHEAD_SIZE];
    bool minimized;           // the main window is minimized
    RECT saved_client;        // the main window's client at the last layout; right 0: none yet
    bool show_saved_pending;  // the saved maximized or minimized state is to be put back after start-up
    // The selected rows the commands were last enabled for (compared, never
    // followed: a collapse may have freed them).
    std::vector<const ListNode*> shown_selection;
};

// The main window's record, used when "FRAME" is run with parameter 0.
extern FrameState frame_main;
// The record of a dialog FRAME_PROC runs; nullptr before its WM_INITDIALOG.
FrameState* frame_state(HWND dialog);

// The smallest size the main window and the pickers can be dragged to.
constexpr int FRAME_MIN_WIDTH = 350;
constexpr int FRAME_MIN_HEIGHT = 456;

// Selected rows of the tree, in total and by class.
struct FrameSelection {
    int total;
    int users;
    int groups;
    int containers;  // organizational units and organizations
};
FrameSelection frame_count_selected(const TreeList* list);
// The selected rows of the tree, from the first row down.
std::vector<const ListNode*> frame_selected_rows(const TreeList* list);
// Whether a command (menu item 257 to 261 or tool button 301 to 305) suits
// the selection: statistics, prune and user settings want users only, the
// configuration containers only, and making mailboxes anything but a group.
bool frame_command_enabled(const FrameSelection& selection, int command);
// Enables the tool buttons and Actions menu items by the current selection,
// and keeps that selection as the one shown.
void frame_update_commands(HWND dialog);

// Runs one WM_COMMAND of the main window or a picker.
void frame_on_command(HWND dialog, int command);

extern "C" INT_PTR CALLBACK FRAME_PROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
