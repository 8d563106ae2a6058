#pragma once
// The catalogue's levels, each level file read the first time the level is asked for.

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/levels/level_data.h"

namespace Socketfall {

/// Levels in catalogue order. A level given by its file is read when it is
/// first asked for, so a start-up reads only the level it plays; copies of a
/// shelf share what was read. Main thread only.
class LevelShelf {
public:
    class Iterator;

    LevelShelf() = default;
    /// Levels already read (a test's, a tool's single level).
    LevelShelf(std::initializer_list<std::shared_ptr<const LevelData>> levels);

    /// A level read from `dataDir` + `relativePath` when first asked for.
    void AddFile(const std::string& dataDir, const std::string& relativePath);
    /// A level already read.
    void push_back(std::shared_ptr<const LevelData> level);

    size_t size() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }
    /// The level, read now if it was not yet; throws ConfigError naming the file and field.
    const std::shared_ptr<const LevelData>& operator[](size_t index) const;
    /// As operator[], throwing std::out_of_range past the end.
    const std::shared_ptr<const LevelData>& at(size_t index) const;
    const std::shared_ptr<const LevelData>& front() const { return (*this)[0]; }
    const std::shared_ptr<const LevelData>& back() const { return (*this)[size() - 1]; }
    /// The level's file relative to the data folder, without reading it.
    const std::string& File(size_t index) const;
    /// A shelf of the one level `index`, sharing what either reads.
    LevelShelf One(size_t index) const;
    /// Levels read so far.
    size_t ReadCount() const;

    Iterator begin() const;
    Iterator end() const;

private:
    struct Slot {
        std::string dataDir;
        std::string file;
        std::shared_ptr<const LevelData> level;
    };
    std::vector<std::shared_ptr<Slot>> slots_;
};

/// Walks the levels in order, reading each as it is reached.
class LevelShelf::Iterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::shared_ptr<const LevelData>;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = const value_type&;

    Iterator() = default;
    Iterator(const LevelShelf* shelf, size_t index) : shelf_(shelf), index_(index) {}
    reference operator*() const { return (*shelf_)[index_]; }
    pointer operator->() const { return &(*shelf_)[index_]; }
    Iterator& operator++() {
        ++index_;
        return *this;
    }
    Iterator operator++(int) {
        Iterator before = *this;
        ++index_;
        return before;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

private:
    const LevelShelf* shelf_ = nullptr;
    size_t index_ = 0;
};

inline LevelShelf::Iterator LevelShelf::begin() const {
    return {this, 0};
}
inline LevelShelf::Iterator LevelShelf::end() const {
    return {this, size()};
}

}  // namespace Socketfall
