/*
 * Keeps the levels as slots that are either filled at once or hold a file for operator[] to load
 * on first access. Copies and One() share the slot pointers, so a level loaded through one shelf
 * is present in the others. File and ReadCount inspect slots without loading anything.
 */
#include "game/levels/level_shelf.h"

#include <stdexcept>

namespace Socketfall {

LevelShelf::LevelShelf(std::initializer_list<std::shared_ptr<const LevelData>> levels) {
    for (const auto& level : levels) push_back(level);
}

void LevelShelf::AddFile(const std::string& dataDir, const std::string& relativePath) {
    slots_.push_back(std::make_shared<Slot>(Slot{dataDir, relativePath, nullptr}));
}

void LevelShelf::push_back(std::shared_ptr<const LevelData> level) {
    // Copied out before `level` is moved into the slot below.
    std::string file = level ? level->file : std::string();
    slots_.push_back(std::make_shared<Slot>(Slot{{}, std::move(file), std::move(level)}));
}

const std::shared_ptr<const LevelData>& LevelShelf::operator[](size_t index) const {
    Slot& slot = *slots_[index];
    // If Load throws, the slot stays empty and the next access tries again.
    if (!slot.level) slot.level = std::make_shared<const LevelData>(LevelData::Load(slot.dataDir, slot.file));
    return slot.level;
}

const std::shared_ptr<const LevelData>& LevelShelf::at(size_t index) const {
    if (index >= slots_.size())
        throw std::out_of_range("LevelShelf::at: level " + std::to_string(index) + " of " +
                                std::to_string(slots_.size()));
    return (*this)[index];
}

const std::string& LevelShelf::File(size_t index) const {
    return slots_.at(index)->file;
}

LevelShelf LevelShelf::One(size_t index) const {
    LevelShelf one;
    one.slots_.push_back(slots_.at(index));
    return one;
}

size_t LevelShelf::ReadCount() const {
    size_t read = 0;
    for (const auto& slot : slots_) read += slot->level ? 1 : 0;
    return read;
}

}  // namespace Socketfall
