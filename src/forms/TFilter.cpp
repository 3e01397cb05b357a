/*
 * Builds the base filter dialog: a body layout for subclasses and an OK/Cancel row. OK resets the
 * result to Rejected and the close flag to true, runs B_OKClick() under errors::guard, then closes
 * with whatever result the override left. Fields registered through pressOkOnEnter() click OK on a
 * bare Enter.
 */
#include "TFilter.h"

#include "EnterNavigation.h"
#include "ErrorGuard.h"
#include "Session.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TFilter::TFilter(Session& session, QWidget* parent) : QDialog(parent), m_session(session)
{
    auto* outer = new QVBoxLayout(this);
    m_body = new QVBoxLayout;
    outer->addLayout(m_body, 1);
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch();
    B_OK = new QPushButton(QCoreApplication::translate("BaseForm", "&OK"), this);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_Cancela = new QPushButton(QCoreApplication::translate("BaseForm", "&Cancela"), this);
    B_Cancela->setObjectName(QStringLiteral("B_Cancela"));
    // Without auto-default, Enter is left to EnterNavigation and the event filter instead of
    // pressing a button.
    B_OK->setAutoDefault(false);
    B_Cancela->setAutoDefault(false);
    m_buttons->addWidget(B_OK);
    m_buttons->addWidget(B_Cancela);
    outer->addLayout(m_buttons);

    connect(B_OK, &QPushButton::clicked, this, [this] {
        // Every press starts from closing with Rejected, so an override must set Accepted for its
        // values to count, or clear m_closeOnOk to keep the dialog open.
        m_closeOnOk = true;
        m_modalResult = QDialog::Rejected;
        errors::guard([this] { B_OKClick(); });
        // If B_OKClick throws, the guard stops the exception and the dialog still closes with the
        // result set so far.
        if (m_closeOnOk)
            done(m_modalResult);
    });
    connect(B_Cancela, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    new EnterNavigation(*this, true);
}

void TFilter::B_OKClick()
{
    // Nothing to check here: a dialog whose values count sets Accepted.
}

int TFilter::showModal()
{
    return m_session.ui.dialogs.showModal(*this);
}

void TFilter::pressOkOnEnter(QWidget& field)
{
    // A repeat registration is ignored, so the filter is never installed twice on one widget.
    if (m_okOnEnter.contains(&field))
        return;
    // A QPointer entry is cleared if the widget is destroyed, rather than left pointing to a
    // deleted widget.
    m_okOnEnter << QPointer<QWidget>(&field);
    field.installEventFilter(this);
}

bool TFilter::eventFilter(QObject* watched, QEvent* event)
{
    // The isWidgetType() check makes the static_cast valid before the lookup in the list.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        m_okOnEnter.contains(static_cast<QWidget*>(watched))) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a bare Return or Enter clicks OK; with Ctrl, Alt or Shift held, the key goes on to
        // normal handling.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
            B_OK->click();
            // Returning true consumes the key, so the field does not also handle it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
