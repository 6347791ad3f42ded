// Registers the conversation subsystem's readers of case content with the case data.
#pragma once

// Once, on the main thread, before any case loads.
void RegisterConversationContent();
