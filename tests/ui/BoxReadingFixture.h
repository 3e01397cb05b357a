#pragma once

// The box reading with the module's own dialogs: the supervisor's release
// and the substitute lookup are the real forms, driven through the seam.

#include "BoxReadingSessionTest.h"
#include "ReadingScreens.h"
#include "TF_Verifica_Senha.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

class BoxReadingTest : public BoxReadingSessionTest {
protected:
    ReadingScreens readingScreens() override { return standardReadingScreens(list); }

    // The release dialog, answered as the given user with the password.
    void answerRelease(const QString& user, const QString& password)
    {
        ui.dialogs.onModal([user, password](QDialog& d) {
            auto* senha = qobject_cast<TF_Verifica_Senha*>(&d);
            EXPECT_NE(senha, nullptr);
            if (!senha)
                return int(QDialog::Rejected);
            senha->Usuario->setText(user);
            QTest::keyClicks(senha->Senha, password);
            QTest::keyClick(senha->Senha, Qt::Key_Return);
            QCoreApplication::processEvents();
            return d.result();
        });
    }
};
