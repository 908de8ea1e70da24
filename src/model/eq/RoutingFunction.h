#pragma once

#include <array>
#include <cstdint>

#include "model/DSPFunction.h"

// The routing words of an equaliser channel (function id 19): the link word and two
// signal-tap words (the analyser's source and a second tap), sent as 32-bit integers.
class CRoutingFunction : public CDSPFunction {
  public:
    CRoutingFunction();
    // indices: the link word's configuration index, then the two tap words'.
    CRoutingFunction(CSystem* system, CDevice* device, CDSP* owner, std::uint16_t functionId,
                     const std::array<std::uint16_t, 2>& indices);
    // Assignment copies everything CopyAll copies (see CDSPFunction::operator=).
    using CDSPFunction::operator=;
    CRoutingFunction& operator=(const CRoutingFunction& other) {
        CDSPFunction::operator=(other);
        return *this;
    }

    void ReadConfiguration(const ConfigImage& image, bool bypassed) override;
    // Link 0, analyser tap 2 (input), second tap 61 (output), in both forms.
    void DefaultConfiguration(ConfigImage& image, bool bypassed) const override;
    // The link word, then both tap words; the second write only after the first succeeded.
    int Send() override;
    void CopyValues(const CDSPFunction& other) override;
    void CopyAll(const CDSPFunction& other) override;
    std::unique_ptr<CDSPFunction> Clone() const override;

    std::uint32_t GetStereoLink() const;
    // Each sends only when its word changes.
    void SetStereoLink(std::uint32_t word);
    void SetAnalyzerSource(std::uint32_t word);
    void SetSecondTap(std::uint32_t word);
    std::uint32_t GetAnalyzerSource() const;
    std::uint32_t GetSecondTap() const;
    std::uint16_t GetTapIndex() const { return tapIndex_; }

  private:
    void SetWord(std::uint32_t& field, std::uint32_t word);
    void CopyWords(const CRoutingFunction& other);

    std::uint32_t link_ = 0;
    std::uint32_t analyzerTap_ = 2;
    std::uint32_t secondTap_ = 61;
    std::uint16_t tapIndex_ = 0;
};
