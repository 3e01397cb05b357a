#pragma once

#include <QObject>
#include <QStringList>

class QTranslator;

// The languages of the base forms' translatable texts, numbered from 1:
// Portuguese (the texts as written), Spanish and English.
class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    explicit LanguageDispatcher(QObject* parent = nullptr);
    ~LanguageDispatcher() override;

    static QStringList languages()
    {
        return {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
    }

    int activeLanguage() const { return m_active; }
    // A number outside 1 to 3 is kept as it is and shows the texts as written.
    void setActiveLanguage(int language);

private:
    int m_active = 1;
    QTranslator* m_translator = nullptr;
};
