// The worker that makes visible sets while the view goes on drawing.
#include "view/u_visiblesetqueue.h"

namespace kx {

TVisibleSetQueue::TVisibleSetQueue(const TVisibleSetOptions& options) : m_options(options) {}

TVisibleSetQueue::~TVisibleSetQueue() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

std::shared_ptr<const TVisibleSets> TVisibleSetQueue::Take(const TMeshPtr& mesh) {
    std::lock_guard lock(m_mutex);
    auto [it, added] = m_entries.try_emplace(mesh.get());
    // The address may belong to a new mesh if the old one was freed in between.
    if (!added && it->second.Owner.lock() == mesh) {
        std::shared_ptr<const TVisibleSets> sets = std::move(it->second.Sets);
        if (sets) {
            m_entries.erase(it);
        }
        return sets;
    }
    it->second = {mesh, nullptr};
    m_queue.push_back(mesh);
    if (!m_worker.joinable()) {
        m_worker = std::thread([this] { Work(); });
    }
    m_wake.notify_one();
    return nullptr;
}

size_t TVisibleSetQueue::Pending() const {
    std::lock_guard lock(m_mutex);
    return m_queue.size() + (m_busy ? 1 : 0);
}

uint64_t TVisibleSetQueue::Made() const {
    std::lock_guard lock(m_mutex);
    return m_made;
}

void TVisibleSetQueue::Wait() {
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_queue.empty() && !m_busy; });
}

void TVisibleSetQueue::Collect() {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [](const auto& e) { return e.second.Owner.expired(); });
}

void TVisibleSetQueue::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop) {
            return;
        }
        TMeshPtr mesh = m_queue.front().lock();
        m_queue.pop_front();
        if (!mesh) {
            if (m_queue.empty()) {
                m_done.notify_all();
            }
            continue;
        }
        m_busy = true;
        lock.unlock();
        auto sets = std::make_shared<const TVisibleSets>(BuildVisibleSets(*mesh, m_options));
        lock.lock();
        m_busy = false;
        ++m_made;
        auto it = m_entries.find(mesh.get());
        if (it != m_entries.end() && it->second.Owner.lock() == mesh) {
            it->second.Sets = std::move(sets);
        }
        if (m_queue.empty()) {
            m_done.notify_all();
        }
    }
}

}  // namespace kx
