#pragma once
// List helpers used by the level order and by game code.

#include <algorithm>
#include <vector>

#include "engine/core/application.h"

namespace Corvanta::Extensions {

struct ListExtension {
    /// Fisher–Yates from the end, drawing from the shared generator; returns the same list.
    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& list) {
        auto& rng = Engine::Application::Current().Rng();
        int n = static_cast<int>(list.size());
        while (n > 1) {
            const int k = rng.Range(0, n);
            --n;
            std::swap(list[static_cast<size_t>(n)], list[static_cast<size_t>(k)]);
        }
        return list;
    }

    template <class T>
    static void Swap(std::vector<T>& list, int indexA, int indexB) {
        T saved = list.at(static_cast<size_t>(indexA));
        list.at(static_cast<size_t>(indexA)) = list.at(static_cast<size_t>(indexB));
        list.at(static_cast<size_t>(indexB)) = saved;
    }

    /// Removes the first entry equal to `objToRemove`, if any; returns `objToRemove` either way.
    template <class T>
    static T HX_Remove(std::vector<T>& list, T objToRemove) {
        if (auto it = std::find(list.begin(), list.end(), objToRemove); it != list.end()) list.erase(it);
        return objToRemove;
    }
};

struct LayerMaskExtension {
    /// True when bit `layer` modulo 32 is set in the mask.
    static bool Contains(uint32_t mask, int layer) {
        const int bit = ((layer % 32) + 32) % 32;
        return (mask >> bit) & 1u;
    }
};

struct ComponentExtension {
    /// Every active T on the component's object and below, depth first with the
    /// object itself first, except the first one found. Empty when at most one exists.
    template <class T>
    static std::vector<T*> GetComponentsInChildrensWithoutParent(const Engine::Component& component) {
        std::vector<T*> found;
        component.GetGameObject().GetComponentsInChildren<T>(found, false);
        if (!found.empty()) found.erase(found.begin());
        return found;
    }
};

}  // namespace Corvanta::Extensions
