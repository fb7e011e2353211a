/*
 * Reports the browser's online state, asked afresh on each call.
 */
#include "platform/web/WebNetwork.h"

#include "platform/web/WebCalls.h"

bool WebNetwork::IsReachable() const { return tessary_online() != 0; }
