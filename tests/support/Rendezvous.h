#pragma once
// Threads that work at once meet here: each waits until every party still working has come.
// A party that has finished leaves, so the others do not wait for it any more.
#include <condition_variable>
#include <mutex>

class Rendezvous
{
public:
    explicit Rendezvous(int parties) : parties_(parties) {}
    void meet()
    {
        std::unique_lock<std::mutex> lock(m_);
        const int generation = generation_;
        if (++waiting_ >= parties_) {
            release();
            return;
        }
        cv_.wait(lock, [&] { return generation_ != generation; });
    }
    void leave()
    {
        std::unique_lock<std::mutex> lock(m_);
        --parties_;
        if (waiting_ > 0 && waiting_ >= parties_)
            release();
    }

private:
    void release()
    {
        waiting_ = 0;
        ++generation_;
        cv_.notify_all();
    }

    std::mutex m_;
    std::condition_variable cv_;
    int parties_;
    int waiting_ = 0;
    int generation_ = 0;
};
