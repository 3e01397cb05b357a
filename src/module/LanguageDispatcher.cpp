/*
 * Swaps the application's translator: 2 loads the Spanish file, 3 the English one, and any other
 * number leaves none, so the texts show as written.
 */
#include "LanguageDispatcher.h"

#include <QCoreApplication>
#include <QTranslator>

LanguageDispatcher::LanguageDispatcher(QObject* parent) : QObject(parent) {}

LanguageDispatcher::~LanguageDispatcher()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator);
}

void LanguageDispatcher::setActiveLanguage(int language)
{
    m_active = language;
    // The old translator is removed first, so at most one of the dispatcher's translators is
    // installed. A file that fails to load is deleted, which leaves none.
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
        m_translator = nullptr;
    }
    const char* file = language == 2 ? ":/i18n/expedicao_es.qm" : language == 3 ? ":/i18n/expedicao_en.qm" : nullptr;
    if (!file)
        return;
    auto* t = new QTranslator(this);
    if (t->load(QString::fromLatin1(file))) {
        QCoreApplication::installTranslator(t);
        m_translator = t;
    } else {
        delete t;
    }
}
