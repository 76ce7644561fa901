#pragma once

#include "NameReading.h"
#include "NameTaken.h"
#include "platform/Message.h"
#include "platform/ObjectIdentity.h"
#include "platform/PathRules.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// One file or folder on the list: its path as handed in, the path it is to
// have (same folder, last component in NFC), and whether a rename is pending.
class TRenameFile {
public:
    // Raises the path rules' errors for a path they refuse; no entry exists then.
    // A pending entry on this host's rules remembers what its path names now.
    static std::unique_ptr<TRenameFile> Create(std::u16string APath);
    static std::unique_ptr<TRenameFile> Create(std::u16string APath, const platform::PathRules &rules);
    // A path the user chose (a dialog, a drop, the command line): as Create,
    // and raises EFileNotFoundException when the path names nothing. A
    // trailing separator names the folder itself, as the shell means it.
    static std::unique_ptr<TRenameFile> Chosen(std::u16string APath);
    // For a name a walk has just listed: what it named then, as the walk saw it.
    static std::unique_ptr<TRenameFile> Create(std::u16string APath, const platform::PathRules &rules,
                                               const platform::ListedIdentity &listed);

    TRenameFile(const TRenameFile &) = delete;
    TRenameFile &operator=(const TRenameFile &) = delete;

    const std::u16string &SourceName() const noexcept { return FSourceName; }
    // The path it is to have: the same folder, the last component in NFC.
    std::u16string DestName() const;
    // Written by the rename run's thread, read by the window's.
    bool IsDifferent() const noexcept { return FIsDifferent.load(std::memory_order_acquire); }
    // The name's bytes are not UTF-8: it has no NFC form, so unless it has
    // been read in an older encoding (IsRead), the entry stays pending and
    // every rename reports it instead of guessing.
    bool NameIsNotUtf8() const noexcept { return FNameIsNotUtf8; }

    // The name is read other than as UTF-8: its DestName is that reading in
    // NFC. ReadIn: the encoding its bytes were read in (nothing: UTF-8);
    // ShownAs: for a repaired name, the code page it had been shown in.
    bool IsRead() const noexcept { return FRead; }
    std::optional<platform::LegacyEncoding> ReadIn() const noexcept;
    std::optional<platform::LegacyEncoding> ShownAs() const noexcept;

    // Reads the name again under `decoding`, on this host's rules: a name
    // that is not UTF-8 in an older encoding, a mojibake name repaired, or
    // back to its plain NFC form. Only for an entry that no run is renaming
    // and that has not been renamed.
    void Reconsider(const NameDecoding &decoding);
    // Whether `decoding` reads this name other than as plain NFC: a name
    // that is not UTF-8 while an encoding is chosen, and any name while
    // mojibake is repaired or compatibility ideographs are kept.
    bool NeedsReconsidering(const NameDecoding &decoding) const noexcept
    {
        return (FNameIsNotUtf8 && decoding.mode != NameDecoding::Mode::Refuse) || decoding.fixMojibake
               || decoding.keepCjkCompat;
    }

    // What the path named when the entry was made, when it named anything.
    const std::optional<platform::ListedIdentity> &Listed() const noexcept { return FListed; }

    // Moves the file, folder or link to DestName when a rename is pending,
    // and only while the path still names what it named when listed. A
    // failed move raises and leaves the entry pending, as does a source that
    // cannot be found; a name taken by another file or folder is named as
    // that twin, or, with TwinChoice::KeepBoth, passed by for a numbered one.
    RenameDone Rename(TwinChoice choice = TwinChoice::Skip);

    // The folder that holds the entry was renamed: the entry is now at
    // `source` (the same name in the folder's new path). Nothing else about
    // it changes, its pending mark included.
    void Relocate(std::u16string source);

    // Another entry for the same path has just been renamed, to the same
    // destination: this entry's rename is done as well.
    void SettleAsTwinOfRenamed() noexcept { FIsDifferent.store(false, std::memory_order_release); }
    // The entry's copy went to the system's trash, its twin keeping the
    // name: there is nothing left to rename, and no run takes it on again.
    void SettleAsTrashed() noexcept { FIsDifferent.store(false, std::memory_order_release); }

private:
    explicit TRenameFile(std::u16string APath);
    void BuildDestName(const platform::PathRules &rules, bool keepCjkCompat = false);
    void SetDest(const std::u16string &dest);

    std::u16string FSourceName;
    // A list holds many entries, and a destination differs from its source
    // only towards the end: it is kept as the source's first FDestShared
    // code units and then FDestTail. Most names are already in NFC: then the
    // source is the destination, and FDestTail stays empty.
    std::u16string FDestTail;
    std::uint32_t FDestShared = 0;
    bool FDestIsSource = false;
    bool FNameIsNotUtf8 = false;
    bool FRead = false;
    static constexpr std::uint8_t kNoEncoding = 0xFF;
    std::uint8_t FReadIn = kNoEncoding;
    std::uint8_t FShownAs = kNoEncoding;
    std::atomic<bool> FIsDifferent{false};
    std::optional<platform::ListedIdentity> FListed;
};

} // namespace velmora
