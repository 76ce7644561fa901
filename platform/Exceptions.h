#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace velmora::platform {

// The common error class: every failure the program reports carries a
// message, in UTF-16 as the window shows it.
class Exception : public std::exception {
public:
    explicit Exception(std::u16string message);
    const std::u16string &Message() const noexcept { return message_; }
    const char *what() const noexcept override { return utf8_.c_str(); }

private:
    std::u16string message_;
    std::string utf8_;
};

#define VELMORA_EXCEPTION_KIND(Kind, Base)                                                        \
    class Kind : public Base {                                                                    \
    public:                                                                                       \
        using Base::Base;                                                                         \
    };

VELMORA_EXCEPTION_KIND(EPathTooLongException, Exception)
VELMORA_EXCEPTION_KIND(EArgumentException, Exception)
VELMORA_EXCEPTION_KIND(EArgumentOutOfRangeException, EArgumentException)
VELMORA_EXCEPTION_KIND(ENotSupportedException, Exception)
VELMORA_EXCEPTION_KIND(EDirectoryNotFoundException, Exception)
VELMORA_EXCEPTION_KIND(EFileNotFoundException, Exception)
VELMORA_EXCEPTION_KIND(EInOutError, Exception)

#undef VELMORA_EXCEPTION_KIND

// The text of an error as the user reads it: the message of its innermost
// nested error that has one, else its own (our Exception's message, or a
// standard exception's what() read as UTF-8); empty for anything else.
std::u16string MessageOf(std::exception_ptr error);

// `pattern` with its "%1" replaced by `argument`.
std::u16string Filled(std::u16string_view pattern, std::u16string_view argument);

// The run-time library's texts, exactly as the user reads them.
namespace messages {
inline constexpr std::u16string_view kPathTooLong = u"指定されたパスが長すぎます";
inline constexpr std::u16string_view kInvalidFileNameChars = u"ファイル名に無効な文字が含まれています";
inline constexpr std::u16string_view kInvalidPathChars = u"パスに無効な文字が含まれています";
inline constexpr std::u16string_view kPathFormatNotSupported = u"パスの形式がサポートされていません";
inline constexpr std::u16string_view kPathNotFound = u"指定されたパスが見つかりません";
inline constexpr std::u16string_view kFileNotFound = u"指定されたファイルが見つかりません";
inline constexpr std::u16string_view kFileAlreadyExists = u"指定されたファイルは既に存在します";
inline constexpr std::u16string_view kDirectoryAlreadyExists = u"指定されたディレクトリは既に存在します";
inline constexpr std::u16string_view kDifferentRoots =
    u"ソースとターゲットのパスには同じルート ドライブが含まれている必要があります";
inline constexpr std::u16string_view kSameDirectory = u"ソース ディレクトリがターゲット ディレクトリと同じです";
inline constexpr std::u16string_view kDriveNotFound = u"ドライブが見つかりません";
inline constexpr std::u16string_view kArgumentOutOfRange = u"引数が範囲外です";
// Velmora's own: a name whose bytes are not UTF-8 has no NFC form to guess.
inline constexpr std::u16string_view kNameNotUtf8 = u"名前が UTF-8 ではないため変換できません";
// What a path names changed after it was listed: another file, folder or
// link stands at its name, or the path now leads to another folder.
inline constexpr std::u16string_view kReplacedSinceListed =
    u"一覧に追加した後で別のファイルやフォルダーに置き換えられたため、リネームしません";
inline constexpr std::u16string_view kFolderBecameLink =
    u"フォルダーがリンクに置き換えられたため、中を調べません";
// Where a file system refuses the kernel's no-replace rename, a move goes by
// steps through names of Velmora's own; a step that fails is named, and so
// is every name of ours it could not remove. "%1" stands for a path.
inline constexpr std::u16string_view kStepLinkAside = u"一時的なリンク %1 を作れませんでした";
inline constexpr std::u16string_view kStepRemoveAside = u"一時的な名前 %1 を削除できませんでした";
inline constexpr std::u16string_view kStepPlaceholder = u"一時的なファイル %1 を作れませんでした";
inline constexpr std::u16string_view kStepSetAside = u"ファイルを一時的な名前 %1 に移せませんでした";
inline constexpr std::u16string_view kStepLinkNewName = u"新しい名前のリンクを作れませんでした";
inline constexpr std::u16string_view kStepClaimNewName = u"新しい名前 %1 を確保できませんでした";
inline constexpr std::u16string_view kStepClaimFolder = u"新しい名前のフォルダー %1 を確保できませんでした";
inline constexpr std::u16string_view kLeftBehind = u"%1 が残っています";
inline constexpr std::u16string_view kKeptUnder = u"ファイルは %1 にあります";
inline constexpr std::u16string_view kAmbiguousName = u"同じように表示される名前が複数あるため、ファイルを特定できません";
} // namespace messages

} // namespace velmora::platform
