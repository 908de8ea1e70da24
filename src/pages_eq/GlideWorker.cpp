/*
 * Runs the glide on its own thread, once per wake or for several wakes together; mutex_ guards the
 * two flags behind IsGliding, while run_ and the event control the loop.
 */
#include "pages_eq/GlideWorker.h"

void CGlideWorker::Start(std::function<void()> glide) {
    if (thread_.joinable()) return;
    // Set before the thread exists, since Loop reads both without the lock.
    glide_ = std::move(glide);
    run_ = true;
    thread_ = std::thread([this] { Loop(); });
}

void CGlideWorker::Wake() {
    {
        std::lock_guard lock(mutex_);
        pending_ = true;
    }
    wake_.Set();
}

bool CGlideWorker::IsGliding() const {
    std::lock_guard lock(mutex_);
    return pending_ || running_;
}

void CGlideWorker::Stop() {
    run_ = false;
    wake_.Set();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    pending_ = false;
    running_ = false;
}

void CGlideWorker::Loop() {
    while (run_) {
        wake_.Wait();
        // Reset before the glide, not after it, or a wake arriving meanwhile would be erased.
        wake_.Reset();
        if (!run_) break;
        {
            std::lock_guard lock(mutex_);
            pending_ = false;
            running_ = true;
        }
        try {
            glide_();
        } catch (...) {
            // A failed lookup or send ends this glide; the next wake tries again.
        }
        std::lock_guard lock(mutex_);
        running_ = false;
    }
}
