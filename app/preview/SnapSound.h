#pragma once
// The snapshot's shutter sound: made by the program itself, played from memory.

#include <cstdint>
#include <vector>

// A short shutter sound as a complete WAV file (16-bit mono PCM). The same bytes on
// every call.
const std::vector<uint8_t>& ShutterSoundWav();

// Plays the shutter sound to its end and returns then; gives up after a few seconds.
// Without an audio device the sound goes nowhere, silently. False when the player
// could not be made at all.
bool PlayShutterSound();
