#pragma once

#include "model/NameReading.h"
#include "platform/Message.h"

#include <string>

namespace velmora {

// The choices a window keeps from one session to the next that change what
// a run does, as one line the window shows beside its tool bar whenever
// any is on, so that none acts unseen: "記憶している設定: 両方残す、文字コード
// Shift_JIS (cp932)、互換漢字はそのまま". Empty when each is as a new user's.
// サブフォルダー is not among them: its button shows itself pressed.
std::u16string RememberedChoicesText(bool keepBoth, const NameDecoding &decoding, const platform::Catalogue &texts);

} // namespace velmora
