#pragma once

#include "platform/Message.h"

#include <QString>

#include <memory>

class QTranslator;

namespace velmora {

// The core's messages in the window's language: each id's text is a
// source text of Qt's translations (context "Message"), looked up in the
// translators installed at the moment it is asked for.
class QtCatalogue final : public platform::Catalogue {
public:
    std::u16string Template(platform::MessageId id) const override;
    // The text in the sources, before any translation.
    static const char *SourceText(platform::MessageId id) noexcept;
};

// The same messages in one language, whatever the user's ("en" for what
// programs read): from that language's built-in catalogue, through a
// translator of its own.
class LanguageCatalogue final : public platform::Catalogue {
public:
    explicit LanguageCatalogue(const QString &language);
    ~LanguageCatalogue() override;
    LanguageCatalogue(const LanguageCatalogue &) = delete;
    LanguageCatalogue &operator=(const LanguageCatalogue &) = delete;

    std::u16string Template(platform::MessageId id) const override;

private:
    std::unique_ptr<QTranslator> translator_;
};

} // namespace velmora
