/*
 * Keeps the tables between functions, channels and section numbers, and sends an edited section or
 * bypass switch to the device for the channels linked with it. A derived container fills the
 * tables in the order BeginSectionMap, MapSection and AddRecord, FinishSectionMap; the last step
 * hands the map over and builds the reverse table. UpdateSection and BypassSection both go through
 * GetLinkedSections, which also copies the edited object's values to the followers, and end in
 * SendFrame. Values come the other way through ReadImage, which fills a ConfigImage and gives it
 * to SetupConfiguration.
 */
#include "model/xover/TrellDSP.h"

#include <limits>

#include "bus/BusConstants.h"
#include "bus/Device.h"
#include "bus/Frame.h"
#include "bus/Opcodes.h"
#include "bus/SerialMessage.h"
#include "bus/System.h"
#include "model/ConfigImage.h"
#include "model/DSPFunction.h"
#include "model/xover/TrellDevice.h"
#include "platform/CorvanixError.h"

namespace {
constexpr int ID_OUTPUT_BASS = 23;
constexpr int ID_OUTPUT_TREBLE = 24;
constexpr int ID_BASS = 13;
constexpr int LINK_CHANNELS = 8;
constexpr std::size_t RECORDS_START = CTrellDSP::BITMAP_SECTIONS;
}  // namespace

CTrellDSP::CTrellDSP(CSystem* system, CTrellDevice* device, std::uint16_t container)
    : CDSP(system, device, container), trell_(device) {
    functionTable_.fill(-1);
    sectionTable_.fill(NO_ENTRY);
    reverseTable_.fill(NO_ENTRY);
}

void CTrellDSP::SetupConfiguration(const ConfigImage& image) {
    for (const auto& function : functions_) {
        function->ReadConfiguration(image, IsSectionBypassed(image, function->GetFunctionId()));
    }
}

void CTrellDSP::GetConfiguration() { throw CorvanixError("subclass should implement this..."); }

bool CTrellDSP::ReadImage(std::uint32_t address) {
    if (device_ == nullptr) return false;
    ConfigImage image(IMAGE_VALUES);
    const auto words = image.Words();
    if (device_->ReadMemory(address, static_cast<int>(words.size()), words.data()) != 0)
        return false;
    SetupConfiguration(image);
    return true;
}

bool CTrellDSP::IsSectionBypassed(const ConfigImage& image, int section) {
    if (section < 0 || section >= BITMAP_SECTIONS) return false;
    // Section 70 has its bit in value 1020 + 2 = 1022, bit 6. An image too short to hold that
    // value counts as not bypassed.
    const std::size_t index = BYPASS_BITMAP_INDEX + static_cast<std::size_t>(section) / 32;
    if (index >= image.ValueCount()) return false;
    return ((image.Value(index) >> (section % 32)) & 1u) != 0;
}

void CTrellDSP::WriteBypassBitmap(ConfigImage& image, const BypassBitmap& bitmap) {
    for (std::size_t i = 0; i < bitmap.size(); ++i) {
        image.SetValue(BYPASS_BITMAP_INDEX + i, bitmap[i]);
    }
}

CDSPFunction* CTrellDSP::GetFunction(int /*id*/, int /*channel*/) const {
    throw CorvanixError("subclass should implement this...");
}

CDSPFunction* CTrellDSP::FindFunction(int id, int channel) const {
    try {
        return GetFunction(id, channel);
    } catch (const CorvanixError&) {
        return nullptr;
    }
}

CDSPFunction* CTrellDSP::FindGlobal(int globalChannel, int id) const {
    // In the output container global channel 6 becomes local channel 2. A channel that is too high
    // is left to GetFunction to refuse.
    const int channel = globalChannel - INPUTS * GetContainer();
    const bool ownSide = GetContainer() == 0 ? globalChannel >= 0 && globalChannel < INPUTS
                                             : globalChannel >= INPUTS;
    if (!ownSide) return nullptr;
    return FindFunction(id, channel);
}

std::uint8_t CTrellDSP::FunctionToSection(int id, int channel) const {
    if (id < 0 || id >= FUNCTION_IDS || channel < 0 || channel >= LINK_CHANNELS) return NO_ENTRY;
    // Channel 2 with id 13 is entry 77; the tests above keep the index within 0 to 255.
    return reverseTable_[static_cast<std::size_t>(channel << 5 | id)];
}

void CTrellDSP::SectionToFunction(int section, int& id, int& channel) const {
    const std::uint8_t entry = section >= 0 && section < SECTIONS
                                   ? sectionTable_[static_cast<std::size_t>(section)]
                                   : NO_ENTRY;
    id = entry & 31;
    channel = entry >> 5;
}

std::uint8_t CTrellDSP::LinkMask(int globalChannel, int id) const {
    return trell_ != nullptr ? trell_->GetLinkMask(globalChannel, id) : 0;
}

// Walks the link mask from bit 0 up, each bit being a channel counted within the inputs or within
// the outputs. With output 2 edited and mask 0b0101 the result is output 0's section, then output
// 2's, so the edited section need not come first. This is more than a query, as the followers'
// objects change.
std::vector<std::uint8_t> CTrellDSP::GetLinkedSections(int section) {
    if (section < 0 || section >= SECTIONS) return {};
    // A section without a function belongs to no group.
    if (sectionTable_[static_cast<std::size_t>(section)] == NO_ENTRY) {
        return {static_cast<std::uint8_t>(section)};
    }
    int id = 0;
    int c = 0;
    SectionToFunction(section, id, c);
    // The outputs' shelving filters live in the input container on channels 4 to 11, under
    // the bass and treble ids, and link as outputs.
    const bool outputShelf =
        GetContainer() == 0 && (id == ID_OUTPUT_BASS || id == ID_OUTPUT_TREBLE);
    // Id 24 becomes 14, and output 3 is then looked up as channel 7 of the input container, while
    // the section tables keep id 24 with channel 3.
    const int objectId = outputShelf ? ID_BASS + (id - ID_OUTPUT_BASS) : id;
    const int globalBase = outputShelf ? INPUTS : INPUTS * GetContainer();
    const int localBase = outputShelf ? INPUTS : 0;
    // The edited channel is always written, whatever the table says.
    const unsigned mask = LinkMask(c + globalBase, id) | 1u << c;

    std::vector<std::uint8_t> sections;
    CDSPFunction* source = nullptr;
    bool sourceLooked = false;
    for (int i = 0; i < LINK_CHANNELS; ++i) {
        if (((mask >> i) & 1u) == 0) continue;
        // The edited section is taken as given, so it is the one written even if the table maps
        // its function twice.
        const std::uint8_t linked =
            i == c ? static_cast<std::uint8_t>(section) : FunctionToSection(id, i);
        if (linked == NO_ENTRY) continue;
        sections.push_back(linked);
        if (i == c) continue;
        if (!sourceLooked) {
            source = FindFunction(objectId, c + localBase);
            sourceLooked = true;
        }
        CDSPFunction* follower = FindFunction(objectId, i + localBase);
        if (source != nullptr && follower != nullptr) follower->TryCopyValues(*source);
    }
    return sections;
}

std::vector<CTrellDSP::RecordPair> CTrellDSP::GetRecord(int section) const {
    const std::span<const std::uint16_t> map = SectionMap();
    // Sections from 128 on have no offset word: word `section` would be record data.
    if (section < 0 || section >= BITMAP_SECTIONS ||
        static_cast<std::size_t>(section) >= map.size())
        return {};
    // A section without a record has offset 0, which lies among the offset words and is refused
    // below. At the offset stands the pair count, then index and value count of each pair: 2, 10,
    // 4, 60, 1 means four values at 10 and one at 60.
    const std::size_t offset = map[static_cast<std::size_t>(section)];
    if (offset < RECORDS_START || offset >= map.size()) return {};
    const std::size_t count = map[offset];
    if (offset + 1 + 2 * count > map.size()) return {};
    std::vector<RecordPair> pairs;
    for (std::size_t k = 0; k < count; ++k) {
        pairs.push_back({map[offset + 1 + 2 * k], map[offset + 2 + 2 * k]});
    }
    return pairs;
}

// The frame holds the number of sections, the number of pairs, the word count of each pair, the
// pair indices of one section after another, and the values once for the whole group. Two linked
// sections with one pair of five values make 2, 1, 10, two indices and ten value words, 15 in all.
int CTrellDSP::UpdateSection(std::uint16_t section, std::span<const std::uint32_t> values,
                             bool bypassed) {
    const std::vector<std::uint8_t> sections = GetLinkedSections(section);
    if (sections.empty()) return 0;
    const std::vector<RecordPair> first = GetRecord(sections.front());
    if (first.empty()) throw CorvanixError("section has no record");
    std::size_t dataWords = 0;
    for (const RecordPair& pair : first) dataWords += 2u * pair.values;
    if (2 * values.size() != dataWords)
        throw CorvanixError("section values do not match the record");

    std::vector<std::uint16_t> payload{static_cast<std::uint16_t>(sections.size()),
                                       static_cast<std::uint16_t>(first.size())};
    for (const RecordPair& pair : first) {
        payload.push_back(static_cast<std::uint16_t>(2u * pair.values));
    }
    for (std::uint8_t s : sections) {
        const std::vector<RecordPair> record = s == sections.front() ? first : GetRecord(s);
        // Only the number of pairs is compared. The word counts sent come from the first record,
        // so linked sections must have records of the same shape.
        if (record.size() != first.size()) throw CorvanixError("linked section has no record");
        for (const RecordPair& pair : record) payload.push_back(pair.index);
    }
    for (std::uint32_t v : values) {
        // Low word first: 0x00012345 goes out as 0x2345, 0x0001.
        payload.push_back(static_cast<std::uint16_t>(v & 0xFFFF));
        payload.push_back(static_cast<std::uint16_t>(v >> 16));
    }
    const auto opcode = static_cast<std::uint16_t>(
        (bypassed ? OP_XO_WRITE_SECTIONS_BYPASSED : OP_XO_WRITE_SECTIONS) + GetContainer());
    return SendFrame(system_, device_, opcode, payload);
}

// Needs no record, so it also sends for sections 128 to 255, where UpdateSection throws. Sections
// 12 and 26 switched to bypass make the payload 2, 12, 26, 1.
int CTrellDSP::BypassSection(std::uint16_t section, bool bypassed) {
    const std::vector<std::uint8_t> sections = GetLinkedSections(section);
    if (sections.empty()) return 0;
    std::vector<std::uint16_t> payload{static_cast<std::uint16_t>(sections.size())};
    payload.insert(payload.end(), sections.begin(), sections.end());
    payload.push_back(bypassed ? 1 : 0);
    return SendFrame(system_, device_,
                     static_cast<std::uint16_t>(OP_XO_BYPASS_SECTIONS + GetContainer()), payload);
}

int CTrellDSP::SendFrame(CSystem* system, CDevice* device, std::uint16_t opcode,
                         std::span<const std::uint16_t> payload) {
    if (payload.size() > std::numeric_limits<std::uint16_t>::max())
        throw CorvanixError("frame too long");
    if (system == nullptr || device == nullptr) return CSerialMessage::RESULT_TIMEOUT;
    MemBlock request(frame::FrameBytes(payload.size()));
    frame::Write(request, device->GetSerialNumber(), device->GetDeviceType(), CommandWord(opcode),
                 payload);
    CSerialMessage message(device, std::move(request), MemBlock(ACK_BYTES),
                           CSerialMessage::DEFAULT_TIMEOUT_MS, true);
    // The message lives on this stack frame, so the exchange must be over before the function
    // returns.
    system->SendAndWait(&message);
    return message.GetResult();
}

void CTrellDSP::BeginSectionMap() {
    sectionTable_.fill(NO_ENTRY);
    // Zeros mean that no section has a record yet; records start at word 128, behind the offset
    // words.
    building_.assign(SECTION_MAP_WORDS, 0);
    nextRecord_ = RECORDS_START;
}

// The section must be 0 to 255, else at() throws. Channel 7 with id 31 cannot be mapped, as it
// packs to 255, the value of NO_ENTRY.
void CTrellDSP::MapSection(int section, int channel, int id) {
    sectionTable_.at(static_cast<std::size_t>(section)) =
        static_cast<std::uint8_t>(channel << 5 | id);
}

void CTrellDSP::AppendRecord(std::initializer_list<RecordPair> pairs) {
    if (nextRecord_ + 1 + 2 * pairs.size() > building_.size())
        throw CorvanixError("section map full");
    building_[nextRecord_++] = static_cast<std::uint16_t>(pairs.size());
    for (const RecordPair& pair : pairs) {
        building_[nextRecord_++] = pair.index;
        building_[nextRecord_++] = pair.values;
    }
}

void CTrellDSP::AddRecord(int section, std::initializer_list<RecordPair> pairs) {
    if (section >= 0 && section < BITMAP_SECTIONS) {
        // Must come before AppendRecord, which moves nextRecord_ past the record.
        building_[static_cast<std::size_t>(section)] = static_cast<std::uint16_t>(nextRecord_);
    }
    AppendRecord(pairs);
}

void CTrellDSP::AddUnlistedRecord(std::initializer_list<RecordPair> pairs) { AppendRecord(pairs); }

void CTrellDSP::FinishSectionMap() {
    SetSectionMap(building_);
    building_.clear();
    BuildReverseSectionMap();
}

void CTrellDSP::BuildReverseSectionMap() {
    reverseTable_.fill(NO_ENTRY);
    for (std::size_t s = 0; s < sectionTable_.size(); ++s) {
        // If two sections hold the same entry, the higher one wins. Sections without a function
        // all write slot 255.
        reverseTable_[sectionTable_[s]] = static_cast<std::uint8_t>(s);
    }
}
