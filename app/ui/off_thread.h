#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

namespace tarnel {

// Work that must hold up neither the UI thread nor anything after it, such as the decoding of a
// picture from outside. Each piece runs on a thread of its own, so a slow one delays no later
// one, and nothing ever waits for one: a piece asked to stop ends at its next step and its answer
// is dropped; one still running when the program ends is left to end with it. Answers arrive on
// the owner's thread, in a later turn of its event loop, and never after the owner is gone.
class OffThread
{
public:
    explicit OffThread(QObject *owner);
    // Stops every piece still running, without waiting for it.
    ~OffThread();
    OffThread(const OffThread &) = delete;
    OffThread &operator=(const OffThread &) = delete;

    // Runs work(stop) on a new thread, then answer(result) on the owner's thread unless a stop
    // came first. False when no thread could be started: nothing will answer.
    template <typename Result>
    bool run(std::function<Result(const std::stop_token &)> work,
             std::function<void(Result)> answer)
    {
        return start([work = std::move(work),
                      answer = std::move(answer)](const std::stop_token &stop) mutable {
            auto result = std::make_shared<Result>(work(stop));
            return std::function<void()>(
                [answer = std::move(answer), result]() mutable { answer(std::move(*result)); });
        });
    }

    // Asks every piece to stop; none of them answers any more.
    void stopAll();

private:
    // What the work's thread keeps of its owner: cleared, under the lock, when the owner goes.
    struct Owner
    {
        std::mutex mutex;
        QObject *object = nullptr;
    };
    using Piece = std::function<std::function<void()>(const std::stop_token &)>;

    struct Running
    {
        std::stop_source source;
        std::shared_ptr<std::atomic_bool> ended;
    };

    bool start(Piece piece);

    std::shared_ptr<Owner> _owner;
    std::vector<Running> _running;
};

} // namespace tarnel
