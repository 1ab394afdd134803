// Visible sets made on a thread of their own: a mesh costs tens of milliseconds, and a model
// brings many. Until a mesh's sets are made, the view draws it whole, which looks the same.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "view/u_visibleset.h"

namespace kx {

class TVisibleSetQueue {
public:
    explicit TVisibleSetQueue(const TVisibleSetOptions& options = {});
    ~TVisibleSetQueue();
    TVisibleSetQueue(const TVisibleSetQueue&) = delete;
    TVisibleSetQueue& operator=(const TVisibleSetQueue&) = delete;

    /// The mesh's sets once made, handed over: the queue keeps no copy, as the renderer keeps
    /// them with the mesh's GPU copy. Until then nullptr; the first call queues the mesh.
    std::shared_ptr<const TVisibleSets> Take(const TMeshPtr& mesh);
    /// Meshes queued whose sets are not made yet.
    size_t Pending() const;
    /// How many meshes' sets were made so far: a drawing that asked for sets it did not get
    /// is worth redoing once this has moved on.
    uint64_t Made() const;
    /// Returns once every mesh queued so far has its sets (or was let go by its owners).
    void Wait();
    /// Forgets the sets of meshes nobody holds any more.
    void Collect();

private:
    struct TEntry {
        std::weak_ptr<const TMesh> Owner;
        std::shared_ptr<const TVisibleSets> Sets;  ///< nullptr while queued
    };
    void Work();

    TVisibleSetOptions m_options;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;  ///< work queued, or stop
    std::condition_variable m_done;  ///< the queue ran empty
    std::unordered_map<const TMesh*, TEntry> m_entries;
    std::deque<std::weak_ptr<const TMesh>> m_queue;
    uint64_t m_made = 0;
    bool m_busy = false;  ///< the worker is making a mesh's sets
    bool m_stop = false;
    std::thread m_worker;  ///< started with the first mesh queued
};

}  // namespace kx
