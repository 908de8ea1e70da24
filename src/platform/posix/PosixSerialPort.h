#pragma once

#include <termios.h>

#include <chrono>
#include <string>

#include "platform/SerialPort.h"

// The serial port on POSIX systems: termios with poll() deadlines. The port is held exclusively
// (TIOCEXCL, and an flock() that also keeps out root, whom TIOCEXCL lets through); the settings
// found at the first Configure are put back on close. Modem-line calls that the line refuses (a
// pseudo-terminal has no DTR or RTS) are not errors.
//
// Cancel wakes the Read or Write in progress on the I/O thread, which then returns with
// timedOut set and the bytes moved so far. A Cancel made while no call is in progress is not
// kept for the next one, so it never spoils a later exchange.
//
// A hang-up (the far side of a pseudo-terminal closed, an adapter unplugged) ends a Read with the
// bytes it has, timedOut clear and error 0; a Write to such a line fails with EIO.
class PosixSerialPort : public SerialPort {
  public:
    PosixSerialPort();
    ~PosixSerialPort() override;

    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    // Closes a port already open before it opens `name`.
    SerialOpenResult Open(const std::string& name) override;
    int Configure(int baud) override;
    void Close() override;
    bool IsOpen() const override { return fd_ >= 0; }
    int DiscardInput() override;
    SerialIoResult Write(const std::uint8_t* data, std::size_t size,
                         std::chrono::milliseconds limit) override;
    SerialIoResult Read(std::uint8_t* data, std::size_t size,
                        std::chrono::milliseconds limit) override;
    void Cancel() override;

  private:
    using Clock = std::chrono::steady_clock;
    enum class Wait { Ready, TimedOut, Cancelled, Failed };

    // Waits until the port reports `events` (or a hang-up or error, left in `revents`), Cancel
    // is called or `deadline` passes. On Failed, `error` holds the error number.
    Wait Await(short events, Clock::time_point deadline, short& revents, int& error);
    void ClearWake();

    int fd_ = -1;
    int wakeRead_ = -1;  // self-pipe: Cancel writes, poll() wakes
    int wakeWrite_ = -1;
    int wakeError_ = 0;  // why the self-pipe could not be made; Open reports it
    bool saved_ = false;
    termios savedSettings_{};
};
