#pragma once

#include <cstdint>
#include <mutex>

#include "model/DSPFunction.h"
#include "model/PassFilterDesign.h"

// What the equaliser's and the crossover's pass filters share: kind, type, order and cut-off,
// the values as last sent, and their setters and copies. Self is the filter class, Values its
// values as sent.
template <class Self, class Values>
class CPassFilterParams : public CDSPFunction {
  public:
    using CDSPFunction::operator=;
    CPassFilterParams& operator=(const CPassFilterParams& other) {
        CDSPFunction::operator=(other);
        return *this;
    }

    void CopyValues(const CDSPFunction& other) override {
        const Self& source = SameKind(other);
        CDSPFunction::CopyValues(source);
        CopyParams(source);
    }

    // Type 0 Butterworth, 1 Bessel, 2 Linkwitz-Riley; the order within the filter's range.
    // Sends only when a value changed.
    void SetParams(int type, int order, double frequency) {
        std::lock_guard lock(lock_);
        if (type == type_ && order == order_ && frequency == frequency_) return;
        type_ = type;
        order_ = order;
        frequency_ = frequency;
        Send();
    }
    void GetParams(int& type, int& order, double& frequency) const {
        std::lock_guard lock(lock_);
        type = type_;
        order = order_;
        frequency = frequency_;
    }

    PassKind GetKind() const { return kind_; }

  protected:
    // A value holder.
    CPassFilterParams(PassKind kind, int type, int order, double frequency)
        : kind_(kind), frequency_(frequency), order_(order), type_(type) {}
    CPassFilterParams(PassKind kind, int type, int order, double frequency, CSystem* system,
                      CDevice* device, CDSP* owner, std::uint32_t changeMessage,
                      std::uint16_t functionId, std::uint16_t configIndex)
        : CDSPFunction(system, device, owner, changeMessage, functionId, configIndex),
          kind_(kind),
          frequency_(frequency),
          order_(order),
          type_(type) {}

    // `other` as a filter of this class and kind; throws for any other.
    const Self& SameKind(const CDSPFunction& other) const {
        const auto& source = As<Self>(other);
        if (source.kind_ != kind_) throw CorvanixError("cannot copy a function of another kind");
        return source;
    }
    void CopyParams(const CPassFilterParams& other) {
        frequency_ = other.frequency_;
        order_ = other.order_;
        type_ = other.type_;
        values_ = other.values_;
    }

    const PassKind kind_;
    double frequency_;
    int order_;
    int type_;
    Values values_{};  // as last sent
};
