#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

// Outcome of opening a port. `code` is the platform's error number (0 on success) and `reason`
// the platform's own words for it (empty when it has none).
struct SerialOpenResult {
    enum class Status { Ok, NotFound, InUse, Failed };
    SerialOpenResult() = default;
    SerialOpenResult(Status status_, int code_, std::string reason_ = {})
        : status(status_), code(code_), reason(std::move(reason_)) {}

    Status status = Status::Failed;
    int code = 0;
    std::string reason;
    bool Ok() const { return status == Status::Ok; }
};

// Outcome of a write or read: bytes moved, whether the limit ran out first (or Cancel ended the
// call, which sets both flags), and the platform's error number when the call failed outright
// (0 otherwise).
struct SerialIoResult {
    std::size_t bytes = 0;
    bool timedOut = false;
    int error = 0;
    bool cancelled = false;
};

// The serial line to the processors. One thread does the I/O; `Cancel` may be called from any
// thread and makes a Read or Write in progress return at once, with `cancelled` set. A Cancel
// made while no call is in progress may be lost, so whoever needs the I/O thread to stop
// repeats it until it has.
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
