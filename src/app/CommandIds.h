/*
 * Fixes the numbers by which menu items, accelerators and handlers name the same command. Some
 * commands form runs of consecutive values, where the index of an entry is its id less the first
 * id of the run. Other ids follow closely on these runs, so a run cannot be lengthened without
 * checking its neighbours. The copy commands of the equaliser functions follow no single formula,
 * so a table indexed by function id holds them.
 */
#pragma once

#include <array>

// Command ids of the main menu and the accelerator table. The values are fixed: the update
// rules, the pages and the popup menus of the controls agree on them.

// Corvanix menu.
inline constexpr int ID_SERIAL_PORT_FIRST = 33000;  // port i of the list is 33000 + i
// Port indexes run from 0 to 254, so the last port has id 33254 and the offline entry takes the
// very next value. With a larger maximum, port 255 would share the id 33255 with it.
inline constexpr int MAX_SERIAL_PORTS = 255;
inline constexpr int ID_SERIAL_PORT_OFFLINE = 33255;
inline constexpr int ID_MIDI_SETUP = 32873;
inline constexpr int ID_INPUT_OUTPUT_SETUP = 32783;
inline constexpr int ID_DEVICE_INFO = 32946;
inline constexpr int ID_GROUNDLIFT_ON = 32948;
inline constexpr int ID_GROUNDLIFT_OFF = 32949;
// The captions rise by 0.5 with each id: 32804 is 32802 + 2 and so belongs to "4".
inline constexpr int ID_EQ_Q_FIRST = 32802;  // "3", "3.5", "4", "4.5", "5"
inline constexpr int ID_EQ_Q_LAST = 32806;
inline constexpr int ID_LED_BRIGHTNESS_FIRST = 32970;  // "0%" to "100%" in steps of 25
inline constexpr int ID_LED_BRIGHTNESS_LAST = 32974;
inline constexpr int ID_DEVICE_LINEUP = 32786;
inline constexpr int ID_GUEST_MIXER = 32847;
inline constexpr int ID_APP_EXIT = 57665;

// Edit menu.
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_EDIT_COPY = 57634;   // "Copy Device"
inline constexpr int ID_EDIT_PASTE = 57637;  // "Paste Device"
inline constexpr int ID_EDIT_CUT = 57635;    // accelerators only
inline constexpr int ID_COPY_DELAY = 32808;
inline constexpr int ID_COPY_EQUALIZER = 32789;
// Band 1 lies outside the run of the other bands, and 32791 + 1 is already the high-pass command,
// so a band number must not be added to this id. COPY_COMMAND_OF_FUNCTION bridges the gap:
// function 1 gives 32791, function 2 gives 32809 and function 10 gives 32817.
inline constexpr int ID_COPY_PARAMETRIC_1 = 32791;
inline constexpr int ID_COPY_PARAMETRIC_2 = 32809;  // bands 2 to 10 are 32809 to 32817
inline constexpr int ID_COPY_PARAMETRIC_10 = 32817;
inline constexpr int ID_COPY_PARAMETRIC_ALL = 32818;
inline constexpr int ID_COPY_HIGH_PASS = 32792;
inline constexpr int ID_COPY_LOW_PASS = 32793;
inline constexpr int ID_COPY_BASS = 32794;
inline constexpr int ID_COPY_TREBLE = 32795;
inline constexpr int ID_COPY_COMPRESSOR = 32796;
inline constexpr int ID_COPY_SYSTEM_LIMITER = 32797;
inline constexpr int ID_COPY_GAIN = 32807;
inline constexpr int ID_COPY_ALL_ABOVE = 32788;
inline constexpr int ID_PASTE_SETTINGS = 32840;

// The copy command of each equaliser function id, 0 to 17.
inline constexpr std::array<int, 18> COPY_COMMAND_OF_FUNCTION = {ID_COPY_EQUALIZER,
                                                                 ID_COPY_PARAMETRIC_1,
                                                                 32809,
                                                                 32810,
                                                                 32811,
                                                                 32812,
                                                                 32813,
                                                                 32814,
                                                                 32815,
                                                                 32816,
                                                                 ID_COPY_PARAMETRIC_10,
                                                                 ID_COPY_HIGH_PASS,
                                                                 ID_COPY_LOW_PASS,
                                                                 ID_COPY_BASS,
                                                                 ID_COPY_TREBLE,
                                                                 ID_COPY_COMPRESSOR,
                                                                 ID_COPY_SYSTEM_LIMITER,
                                                                 ID_COPY_GAIN};

// View, Calibration.
inline constexpr int ID_SHOW_RTA = 32859;
inline constexpr int ID_SOLO = 32854;
inline constexpr int ID_NOISE = 32864;

// Security.
inline constexpr int ID_LOCK_SCREEN = 32846;
inline constexpr int ID_CHANGE_PASSWORD = 32845;
inline constexpr int ID_DEVICE_OWNER_SETTINGS = 32954;
// Works on owner block 1, while ID_PRESET_OWNER_PASSWORD asks the active family for its block
// number.
inline constexpr int ID_DEVICE_OWNER_PASSWORD = 32968;
inline constexpr int ID_PRESET_OWNER_SETTINGS = 32967;
inline constexpr int ID_PRESET_OWNER_PASSWORD = 32969;

// Maintenance, About.
inline constexpr int ID_CONTROLLER_DOWNLOAD = 32868;
inline constexpr int ID_DSP_DOWNLOAD = 32849;
inline constexpr int ID_MEMORY_DUMP = 32977;
inline constexpr int ID_APP_ABOUT = 57664;

// F1 to F12: select device slot 0 to 11.
inline constexpr int ID_SELECT_DEVICE_FIRST = 32934;
// The slot is the id less 32934: F4 sends 32937, slot 3. ID_DEVICE_INFO follows at 32946, so a
// thirteenth slot would collide with it.
inline constexpr int ID_SELECT_DEVICE_LAST = 32945;
