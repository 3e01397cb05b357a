/*
 * Reads a password as one line of standard input with terminal echo switched off. The prompt and
 * the closing newline go to standard error. Without a terminal it returns an empty string and
 * reads nothing.
 */
#include "PasswordPrompt.h"

#include <cstdio>
#include <string>

#include <termios.h>
#include <unistd.h>

QString promptPassword(const QString& prompt)
{
    if (!isatty(STDIN_FILENO))
        return QString();
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    std::string line;
    int c = 0;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        line.push_back(static_cast<char>(c));
    // Echo is restored however reading ended, at a newline or at end of input.
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::fputc('\n', stderr);
    return QString::fromLocal8Bit(line.c_str());
}
