#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Outcome of opening a port. `code` is the platform's error number (0 on success).
struct SerialOpenResult {
    enum class Status { Ok, NotFound, InUse, Failed };
    Status status = Status::Failed;
    int code = 0;
    bool Ok() const { return status == Status::Ok; }
};

// Outcome of a write or read: bytes moved, whether the limit ran out first, and the platform's
// error number when the call failed outright (0 otherwise).
struct SerialIoResult {
    std::size_t bytes = 0;
    bool timedOut = false;
    int error = 0;
};

// The serial line to the processors. One thread does the I/O; `Cancel` may be called from any
// thread and makes a Read or Write in progress return at once.
class SerialPort {
  public:
    virtual ~SerialPort() = default;

    // Opens the named port exclusively (not shared with any other program).
    virtual SerialOpenResult Open(const std::string& name) = 0;

    // Saves the settings found on the port (the first time only) and applies `baud`, 8 data
    // bits, no parity, one stop bit, no flow control, DTR and RTS on where the line has them.
    // Returns 0 or the platform's error number.
    virtual int Configure(int baud) = 0;

    // Puts back the saved settings and closes the port. Harmless when closed.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // Reads and discards whatever waits in the input queue. Returns 0 or an error number.
    virtual int DiscardInput() = 0;

    // Writes all `size` bytes, waiting at most `limit` for the line to take them.
    virtual SerialIoResult Write(const std::uint8_t* data, std::size_t size,
                                 std::chrono::milliseconds limit) = 0;

    // Reads until `size` bytes have arrived or `limit` has passed.
    virtual SerialIoResult Read(std::uint8_t* data, std::size_t size,
                                std::chrono::milliseconds limit) = 0;

    virtual void Cancel() = 0;
};
