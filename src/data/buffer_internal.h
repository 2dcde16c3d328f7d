// Internals of the buffer area shared with its tests.
#pragma once

// The text of the last message a buffer builtin reported ("" when none).
const char* Buffer_LastMessage();
void Buffer_ClearLastMessage();
