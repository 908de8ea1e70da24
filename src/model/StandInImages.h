#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The images the program carries in place of the processors' own DSP programs and
// front-controller firmware, which are not ours to have: of the sizes and formats the
// processors take, with contents of our own making that no processor would run. The build's
// generator tool and the tests make them with these functions. Standard C++ only.
namespace standin {

inline constexpr std::uint16_t INPUT_PROGRAM_ID = 278;   // "LDR": the input DSP's program
inline constexpr std::uint16_t OUTPUT_PROGRAM_ID = 279;  // "LDR": the output DSP's program
inline constexpr std::uint16_t FRONT_FIRMWARE_ID = 296;  // "FIRMWARE": the front controller's
inline constexpr std::size_t INPUT_PROGRAM_BYTES = 9852;
inline constexpr std::size_t OUTPUT_PROGRAM_BYTES = 12072;
inline constexpr std::uint16_t EQ_PROGRAM0_ID = 154;  // "LDR": the equaliser's first DSP
inline constexpr std::uint16_t EQ_PROGRAM1_ID = 155;  // "LDR": the equaliser's second DSP
inline constexpr std::size_t EQ_PROGRAM0_BYTES = 10002;
inline constexpr std::size_t EQ_PROGRAM1_BYTES = 8706;

// The stand-in for DSP program 278, 279, 154 or 155, of that program's size: a text naming it a
// stand-in, then fixed pseudo-random words. Throws std::invalid_argument for any other id.
std::vector<std::uint8_t> DspProgram(std::uint16_t id);

// The stand-in front-controller firmware: Motorola S-record text with CR LF line ends, an S0
// header naming it a stand-in, S1 and S2 data records and an S8 end record.
std::string FrontFirmware();

// The processors' main controllers, sent through the bootloader: the equaliser's (267) and
// those of the R10 (318), R20 (320) and R40 (294).
inline constexpr std::uint16_t EQ_CONTROLLER_ID = 267;
inline constexpr std::uint16_t R10_CONTROLLER_ID = 318;
inline constexpr std::uint16_t R20_CONTROLLER_ID = 320;
inline constexpr std::uint16_t R40_CONTROLLER_ID = 294;
inline constexpr std::uint16_t CONTROLLER_IDS[] = {EQ_CONTROLLER_ID, R10_CONTROLLER_ID,
                                                   R20_CONTROLLER_ID, R40_CONTROLLER_ID};

// The stand-in for main-controller firmware 267, 294, 318 or 320, of about that image's size:
// S-record text with CR LF line ends, an S0 header naming it a stand-in, S2 data records and an
// S8 end record. Throws std::invalid_argument for any other id.
std::string ControllerFirmware(std::uint16_t id);

// One S-record without its line end: "S", the type digit, the byte count, the address (4, 6 or
// 8 hex digits by type: 0, 1, 5, 9 take 4; 2, 8 take 6; 3, 7 take 8), the data and the
// checksum (the complement of the low byte of the sum of count, address and data bytes).
// Throws std::invalid_argument for another type or more than 250 data bytes.
std::string SRecord(int type, std::uint32_t address, std::span<const std::uint8_t> data);

}  // namespace standin
