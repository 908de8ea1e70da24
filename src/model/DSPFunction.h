#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/CorvanixError.h"

class CDevice;
class CDSP;
class CSystem;
class ConfigImage;

// Base of every DSP-function object: one processing block of a channel, its parameters in
// engineering units, the values it last sent, its bypass flag. Objects made with the default
// constructor are value holders (undo snapshots, clipboard) and never send.
//
// Threads: setters run on the GUI thread, the pages' glide workers and the curve engines. The
// object's recursive lock guards its parameters and is held for the whole bus transaction of
// a setter, so one object's edits never interleave. A failed transaction is not reported: the
// object keeps the new values and broadcasts nothing.
class CDSPFunction {
  public:
    CDSPFunction() = default;
    // Starts bypassed; the subclass sets its defaults and its own initial flag.
    CDSPFunction(CSystem* system, CDevice* device, CDSP* owner, std::uint32_t changeMessage,
                 std::uint16_t functionId, std::uint16_t configIndex);
    virtual ~CDSPFunction() = default;
    CDSPFunction(const CDSPFunction&) = delete;
    // Copies everything CopyAll copies, under both objects' locks.
    CDSPFunction& operator=(const CDSPFunction& other);

    // Switches the block's bypass when the flag changes; announces on success.
    virtual void SetBypass(bool bypassed);
    // Takes the values at the block's configuration index and the flag, and announces.
    virtual void ReadConfiguration(const ConfigImage& /*image*/, bool /*bypassed*/) {}
    // Writes the block's defaults, or with `bypassed` its neutral form, into the image.
    virtual void DefaultConfiguration(ConfigImage& /*image*/, bool /*bypassed*/) const {}
    // Computes and writes the block's values; returns the exchange's result (0 = ok).
    virtual int Send() { return 0; }
    // Parameters, sent values and bypass flag of another object of the same kind.
    virtual void CopyValues(const CDSPFunction& other);
    // The same plus function id and configuration index (not system, device, owner or
    // change message). Throw CorvanixError for an object of another kind.
    virtual void CopyAll(const CDSPFunction& other);
    // A value holder with all of this object's values; none for blocks that are never copied.
    virtual std::unique_ptr<CDSPFunction> Clone() const { return nullptr; }

    // Gives this live object the values of a copy and sends them, then writes the bypass
    // switch whatever its state, so the device agrees with the copy in full.
    void ApplyFrom(const CDSPFunction& source);
    // CopyValues under this object's lock, unless another thread holds it: a link group's
    // leader updates its followers this way, so two threads editing two members of one group
    // cannot deadlock (the busy member's own write then reaches the group). Returns whether it
    // copied.
    bool TryCopyValues(const CDSPFunction& source);
    // Broadcasts the change message to the windows that follow the device's class.
    void NotifyChanged();

    bool IsBypassed() const;
    std::uint16_t GetFunctionId() const { return functionId_; }
    std::uint16_t GetConfigIndex() const { return configIndex_; }
    std::uint32_t GetChangeMessage() const { return changeMessage_; }
    CSystem* GetSystem() const { return system_; }
    CDevice* GetDevice() const { return device_; }
    CDSP* GetOwner() const { return owner_; }

  protected:
    // `other` as the kind T whose fields are copied; throws for another kind.
    template <class T>
    static const T& As(const CDSPFunction& other) {
        const T* typed = dynamic_cast<const T*>(&other);
        if (typed == nullptr) throw CorvanixError("cannot copy a function of another kind");
        return *typed;
    }
    // A value holder of class T assigned from this object.
    template <class T>
    std::unique_ptr<CDSPFunction> CloneAs() const {
        std::unique_ptr<CDSPFunction> copy = std::make_unique<T>();
        *copy = *this;
        return copy;
    }

    CSystem* system_ = nullptr;
    CDevice* device_ = nullptr;
    CDSP* owner_ = nullptr;
    bool bypassed_ = true;
    std::uint16_t functionId_ = 0;
    std::uint32_t changeMessage_ = 0;
    std::uint16_t configIndex_ = 0;
    mutable std::recursive_mutex lock_;
};
