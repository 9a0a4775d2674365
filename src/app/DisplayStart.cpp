/*
 * Turns a failed opening of the display into one readable line. While a DisplayOpeningGuard lives,
 * Guard is Qt's message handler: a fatal message ends the process there, and other messages queue
 * in heldMessages until the destructor replays them through PassOn. The queue and the earlier
 * handler are file-level state because a Qt message handler is a plain function with no pointer to
 * an object.
 */
#include "app/DisplayStart.h"

#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kelv {
namespace {

const char* const kDisplayVariables[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage>* heldMessages = nullptr;

void Guard(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        const std::string line = DisplayFailureLine(DisplayDescription()) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
        // _exit runs no destructors, so the held messages are dropped with the process; returning
        // instead would let Qt abort.
        _exit(1);
    }
    // Copies are kept because the context's strings need not outlive this call.
    heldMessages->push_back({type, QByteArray(context.category ? context.category : ""), text});
}

void PassOn(const HeldMessage& message) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
    if (previousHandler) {
        previousHandler(message.type, context, message.text);
        return;
    }
    const QByteArray line = qFormatLogMessage(message.type, context, message.text).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
}

}  // namespace

bool DisplayIsNamed() {
    return !DisplayDescription().empty();
}

std::string DisplayDescription() {
    for (const char* name : kDisplayVariables) {
        const char* value = std::getenv(name);
        // A variable set to nothing counts as not set, and the search goes on to the next name.
        if (value && *value) return std::string(name) + "=" + value;
    }
    return {};
}

std::string DisplayFailureLine(const std::string& description) {
    return "kelvadrun: cannot open the display" +
           (description.empty() ? std::string() : " " + description) +
           "; on a machine without a desktop start it with --headless";
}

DisplayOpeningGuard::DisplayOpeningGuard() {
    heldMessages = new std::vector<HeldMessage>;
    previousHandler = qInstallMessageHandler(Guard);
}

DisplayOpeningGuard::~DisplayOpeningGuard() {
    // The earlier handler comes back before the replay; otherwise Guard could append to the vector
    // while the loop walks it.
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& message : *heldMessages) PassOn(message);
    delete heldMessages;
    heldMessages = nullptr;
    previousHandler = nullptr;
}

}  // namespace kelv
