#include "off_thread.h"

#include <QMetaObject>
#include <system_error>
#include <thread>

namespace tarnel {

OffThread::OffThread(QObject *owner) : _owner(std::make_shared<Owner>())
{
    _owner->object = owner;
}

OffThread::~OffThread()
{
    stopAll();
    // An answer already posted is taken back with the owner's other events when it goes.
    const std::scoped_lock lock(_owner->mutex);
    _owner->object = nullptr;
}

void OffThread::stopAll()
{
    for (Running &piece : _running)
        piece.source.request_stop();
    _running.clear();
}

bool OffThread::start(Piece piece)
{
    std::erase_if(_running, [](const Running &each) { return each.ended->load(); });
    Running running{.source = {}, .ended = std::make_shared<std::atomic_bool>(false)};
    try {
        std::thread([owner = _owner, stop = running.source.get_token(), ended = running.ended,
                     piece = std::move(piece)] {
            std::function<void()> answer = piece(stop);
            ended->store(true);
            const std::scoped_lock lock(owner->mutex);
            if (owner->object == nullptr || stop.stop_requested())
                return;
            QMetaObject::invokeMethod(
                owner->object,
                [stop, answer = std::move(answer)] {
                    if (!stop.stop_requested())
                        answer();
                },
                Qt::QueuedConnection);
        }).detach();
    } catch (const std::system_error &) {
        return false;
    }
    _running.push_back(std::move(running));
    return true;
}

} // namespace tarnel
