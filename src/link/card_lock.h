#pragma once
// The card's lock across processes: a second transfer to the card, from
// whatever process and on whatever link, is refused while the first runs
// (CardBusy), and never takes over or removes what the first still has open.
//
// Each name the transfer knows its card by (card_names.h) is one lock: the
// file of the name's reply record (reply_record.h), locked from the lock's
// taking to its end. The files lie in a folder of the user's own: a real
// folder (no link), owned by the user and closed to everyone else, had as
// every user of the runtime folder has it (core/own_folder.h): made with mode
// 0700 when missing, checked, never changed, when there. It is opened once
// and used by its descriptor, and each file in it is opened without
// following a link and refused when it has another name too (a hard link,
// which may lie anywhere), so nothing outside the folder is ever written or
// changed.
//
// Where earlier starts may have left records (another runtime folder, before
// the records had one place per user) the lock is taken too, on the files
// that are there, none made: a kept name's as Former, a covered one as
// Covered. Nothing there is written but a covered record found unreadable,
// made whole again (ReplyRecordKeeper), and nothing removed but what the
// transfer's own record took over.
//
// Every transfer also holds the folder's common lock file: a transfer to one
// card shares it with the others, a 群发, which reaches every card, holds it
// alone, so the two never run at once. Under it, a transfer to one card holds
// the 群发's record, when there, shared with the other such transfers, and a
// 群发 holds every other record in the folder (CardNames::Use::Covered).

#include <filesystem>
#include <string>
#include <vector>

#include "core/result.h"
#include "link/card_names.h"

namespace cardlink {

// What a transfer to `card` says while another holds the card's lock (a
// 群发, `kEveryCard`: while a transfer to a card runs).
std::string CardBusy(const std::string& card);
// What a transfer to `card` says while a 群发 runs (a 群发, `kEveryCard`:
// while another 群发 runs).
std::string CardBusyWithGroupSend(const std::string& card);

// The lock file every transfer holds in the records' folder.
inline constexpr char kCardsLockName[] = "cards.lock";

class CardLock {
  public:
    // The file of one name, open and locked.
    struct LockedFile {
        std::string card;      // empty for a covered record found in the folder
        std::string name;      // the file's name in the folder
        int folder = -1;       // the folder it lies in, held by the lock
        bool earlier = false;  // it lies in an earlier place
        CardNames::Use use = CardNames::Use::Kept;
        int fd = -1;
        bool existed = false;  // the file was there before the lock was taken
        size_t length = 0;     // its length when taken; its owner keeps it up to date
    };

    // Takes the card's lock under each of its names in `folder` (made when
    // missing): the file of each kept name, made when missing; of each former
    // name, when there. The refusal, in the program's words, when another
    // holds any of them or a file cannot be had; the files made are gone again.
    // The same names' files in each of `earlier` that is there are held too
    // (never made), and the records they cover.
    static core::Result<CardLock> Take(const std::filesystem::path& folder, const CardNames& card,
                                       const std::vector<std::filesystem::path>& earlier = {});

    CardLock(CardLock&& other) noexcept;
    CardLock& operator=(CardLock&& other) noexcept;
    CardLock(const CardLock&) = delete;
    CardLock& operator=(const CardLock&) = delete;
    ~CardLock();

    // The kept names' first, in lock order.
    std::vector<LockedFile>& Files() { return files_; }
    const std::vector<LockedFile>& Files() const { return files_; }

    // Removes the file of every name, still locked; true when none is left.
    bool RemoveFiles();
    // Removes one of the held files, still locked; true when it is gone.
    bool RemoveFile(const LockedFile& file);

  private:
    explicit CardLock(int folder);
    // Opens and locks the file of `name`; empty when done or, a former name's,
    // not there; else the refusal.
    std::string Lock(int dir, const std::filesystem::path& folder, const CardNames::Name& name);
    // Opens and locks the file `file` of the card `card` (empty: named by the
    // file alone) for `use`; the same answers, `busy` while another holds it.
    std::string LockFile(int dir, const std::filesystem::path& folder, const std::string& card,
                         const std::string& file, CardNames::Use use, const std::string& busy);
    // The records of the other reach this transfer covers, locked shared;
    // empty when done, else the refusal.
    std::string LockCovered(int dir, const std::filesystem::path& folder, const CardNames& card);
    // The card's records in the earlier folder `folder`, when it is there.
    std::string LockEarlier(const std::filesystem::path& folder, const CardNames& card);
    // Whether the folder open as `dir` is one the lock holds already.
    bool HeldFolder(int dir) const;
    // A lock refused: the files it made go.
    void RemoveMade();
    void Release();

    int folder_ = -1;
    int common_ = -1;
    std::vector<int> earlier_;  // the earlier folders that are there
    std::vector<LockedFile> files_;
};

}  // namespace cardlink
