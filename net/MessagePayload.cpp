/*
 * Logs why a payload read returned null. With no record carried, kind_ has no meaning, so that
 * case omits it.
 */
#include "net/MessagePayload.h"

#include "net/NetLog.h"

void MessagePayload::logMismatch(MessageTypes asked) const {
    if (record_ == nullptr) {
        NET_LOG_ERROR("payload: the record of message %d asked for, none carried", toInt(asked));
    } else {
        NET_LOG_ERROR(
            "payload: the record of message %d asked for, one of message %d carried", toInt(asked), toInt(kind_));
    }
}
