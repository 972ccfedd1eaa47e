#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/types.h>

class QObject;
class QSocketNotifier;

namespace kavalo {

// One running Kavalo per folder of files (the program folder of a copy of
// its own, the user's data folder of an installed one): two copies on them would
// both pop up the same reminder and overwrite each other's settings. The
// first copy listens on a local socket named after that folder and its user;
// a later start of the same folder finds it there, tells it to come forward
// and ends. A Kavalo of another folder has a name of its own.
//
// Plain AF_UNIX sockets rather than Qt Network: that library would bring
// Kerberos and libproxy into every start for this one check.
class SingleCopy {
public:
    explicit SingleCopy(const std::filesystem::path& programFolder);
    SingleCopy(const SingleCopy&) = delete;
    SingleCopy& operator=(const SingleCopy&) = delete;
    ~SingleCopy();

    // Either another copy of the folder runs and has been told to come
    // forward (true), or this one now listens and calls onAnotherStart for
    // every later start (false). A socket left behind by a copy that was
    // killed is taken over.
    bool HandOverOrListen(std::function<void()> onAnotherStart);

    // Where the socket lies, its lock beside it with ".lock" added: in the
    // user's runtime folder or in a folder of the user's own in the
    // temporary one, where nobody else can put anything. Empty when there
    // is no such folder.
    const QString& ServerName() const { return name_; }

private:
    bool TellRunningCopy() const;
    bool Listen();
    void AcceptWaiting();

    QString name_;
    int listening_ = -1;
    // What was bound at name_, so that only our own socket is removed at the end.
    dev_t device_ = 0;
    ino_t inode_ = 0;
    bool freshFolder_ = false;   // name_'s folder made for this start alone
    std::unique_ptr<QSocketNotifier> notifier_;
    // Parent of the notifiers of the connections being read.
    std::unique_ptr<QObject> connections_;
    std::function<void()> onAnotherStart_;
};

} // namespace kavalo
