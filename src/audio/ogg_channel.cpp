// One Ogg channel: opening a sound from its file or from memory, decoding
// into the channel's halves, and the whole-sound decoder.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "audio_engine.h"
#include "ogg_audio.h"
#include "worker_log.h"
#include "core/diagnostics.h"
#include "core/value.h"

namespace {

// Decoded sounds larger than this are refused rather than allocated: a
// damaged header can claim any length.
constexpr int64_t kMaxDecodedBytes = int64_t(256) << 20;

// Memory callbacks: the channel's sound's compressed bytes, read in place.
size_t MemoryRead(void* out, size_t size, size_t count, void* source) {
  auto* channel = static_cast<SOggChannel*>(source);
  const CSoundAsset* sound = channel->sound;
  const uint32_t length = sound->compressedLength;
  const uint64_t wanted = uint64_t(size) * count;
  const uint32_t left = channel->readPosition < length ? length - channel->readPosition : 0;
  const size_t n = size_t(wanted < left ? wanted : left);
  if (n > 0) std::memcpy(out, sound->compressedData + channel->readPosition, n);
  channel->readPosition += uint32_t(n);
  return n;
}

int MemorySeek(void* source, ogg_int64_t offset, int whence) {
  auto* channel = static_cast<SOggChannel*>(source);
  const int64_t length = channel->sound->compressedLength;
  const int32_t at = int32_t(offset);
  int64_t position;
  switch (whence) {
    case SEEK_SET: position = at; break;
    case SEEK_CUR: position = int64_t(channel->readPosition) + at; break;
    case SEEK_END: position = length - at; break;
    default: return -1;
  }
  if (position < 0) return -1;
  if (position > length) {
    channel->readPosition = uint32_t(length);
    return -1;
  }
  channel->readPosition = uint32_t(position);
  return 0;
}

int MemoryClose(void*) { return 0; }

long MemoryTell(void* source) { return long(static_cast<SOggChannel*>(source)->readPosition); }

const ov_callbacks kMemoryCallbacks = {MemoryRead, MemorySeek, MemoryClose, MemoryTell};

}  // namespace

void SOggChannel::Init(ALuint sourceName, int32_t id, WorkerLog* log) {
  source = sourceName;
  channelId = id;
  if (const ALenum code = alGetError())
    Audio_Log(log, "OpenAL error: %d (%s)\n", code, "SOggChannel before alGenBuffers");
  alGenBuffers(2, buffers);
  if (const ALenum code = alGetError()) Audio_Log(log, "OpenAL error: %d (%s)\n", code, "SOggChannel alGenBuffers");
  buffersCreated = true;
  memory.reset(new uint8_t[2 * kOggHalfBytes]());
}

void SOggChannel::Free() {
  Close();
  if (buffersCreated) alDeleteBuffers(2, buffers);
  buffersCreated = false;
  memory.reset();
}

bool SOggChannel::Open(CSoundAsset* what, WorkerLog* log) {
  Close();
  if (sound != what) sound = what;
  if (sound == nullptr) return false;
  int result;
  if (sound->streamedFromFile) {
    FILE* file = std::fopen(sound->streamPath.c_str(), "rb");
    if (file == nullptr) {
      Audio_Log(log, "Could not open Ogg file %s\n", sound->streamPath.c_str());
      return false;
    }
    result = ov_open(file, &decoder, nullptr, 0);
    if (result < 0) {
      std::fclose(file);  // ov_open leaves the file to the caller when it fails
      Audio_Log(log, "ov_open error %d\n", result);
      return false;
    }
  } else {
    if (sound->compressedData == nullptr) return false;
    readPosition = 0;
    result = ov_open_callbacks(this, &decoder, nullptr, 0, kMemoryCallbacks);
    if (result < 0) {
      Audio_Log(log, "ov_open_callbacks error %d\n", result);
      return false;
    }
  }
  decoderOpen = true;
  info = ov_info(&decoder, -1);
  if (info == nullptr || info->channels < 1 || info->channels > 2 || !Mixer_FrequencyAllowed(info->rate)) {
    Audio_Log(log, "ov_open error %d\n", OV_ENOTVORBIS);
    Close();
    return false;
  }
  const int64_t total = ov_pcm_total(&decoder, -1);
  totalSamples = total > 0 ? total : 0;
  streamLength = total > 0 ? total : INT64_MAX;
  return true;
}

void SOggChannel::Close() {
  if (decoderOpen) ov_clear(&decoder);
  decoderOpen = false;
  totalSamples = 0;
  info = nullptr;
  state = kOggIdle;
  refillCount = 0;
}

int32_t SOggChannel::DecodeHalf(bool loop, WorkerLog* log) {
  uint8_t* half = Half(nextHalf);
  int32_t count = 0;
  bool restarted = false;  // a loop restart that decodes nothing ends the fill
  while (count < kOggHalfBytes) {
    int bitstream = 0;
    const long n = ov_read(&decoder, reinterpret_cast<char*>(half + count), kOggHalfBytes - count, &bitstream);
    if (n > 0) {
      count += int32_t(n);
      restarted = false;
      continue;
    }
    if (n < 0) {
      Audio_Log(log, "ov_read error: %d\n", int32_t(n));
      nextHalf ^= 1;
      return 0;
    }
    if (!loop || restarted) break;
    const int seek = ov_raw_seek(&decoder, 0);
    if (seek != 0) {
      Audio_Log(log, "ov_raw_seek error %d\n", seek);
      break;
    }
    restarted = true;
  }
  nextHalf ^= 1;
  return count;
}

void Ogg_TakeRequests(std::vector<std::unique_ptr<SOggChannel>>& channels, std::vector<uint8_t>& pending) {
  for (size_t i = 0; i < channels.size(); ++i) {
    SOggChannel& c = *channels[i];
    pending[i] = c.request;
    if (c.request != 0) {
      c.sound = c.pendingSound;
      c.seekMs = int32_t(c.seekSeconds * 1000.0f);
    }
    c.request = 0;
  }
}

void SOggChannel::SetInactive(Mutex& ownerLock) {
  std::lock_guard<Mutex> hold(ownerLock);
  active = false;
}

void Ogg_UnqueueAll(ALuint source) {
  ALint queued = 0;
  alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
  for (ALint i = 0; i < queued; ++i) {
    ALuint name = 0;
    alSourceUnqueueBuffers(source, 1, &name);
  }
}

// ---------------------------------------------------------------------------
// Whole sounds

ALuint DecompressOgg(CSoundAsset* sound, WorkerLog* log) {
  if (sound->compressedData == nullptr || sound->compressedLength == 0) return 0;
  Audio_Log(log, "Decoding ogg %s ...\n", sound->fileName.c_str());
  SOggChannel channel;
  channel.sound = sound;
  channel.readPosition = 0;
  const int opened = ov_open_callbacks(&channel, &channel.decoder, nullptr, 0, kMemoryCallbacks);
  if (opened < 0) {
    Audio_Log(log, "Error %d opening ogg stream for %s\n", opened, sound->fileName.c_str());
    return 0;
  }
  channel.decoderOpen = true;
  channel.info = ov_info(&channel.decoder, -1);
  if (channel.info == nullptr || channel.info->channels < 1 || channel.info->channels > 2 ||
      !Mixer_FrequencyAllowed(channel.info->rate)) {
    Audio_Log(log, "Error %d opening ogg stream for %s\n", OV_ENOTVORBIS, sound->fileName.c_str());
    channel.Close();
    return 0;
  }
  const int32_t frameBytes = channel.Channels() * 2;
  const int64_t expected = ov_pcm_total(&channel.decoder, -1) * frameBytes;
  uint8_t* pcm = nullptr;
  if (expected > 0 && expected <= kMaxDecodedBytes) pcm = static_cast<uint8_t*>(MEM_ALLOC(size_t(expected)));
  if (pcm == nullptr) {
    Audio_Log(log, "ERROR: failed to allocate buffer of %d bytes for sound %s\n", int32_t(expected),
              sound->fileName.c_str());
    channel.Close();
    return 0;
  }
  int64_t decoded = 0;
  while (decoded < expected) {
    int bitstream = 0;
    const int want = int(std::min<int64_t>(expected - decoded, 1 << 20));
    const long n = ov_read(&channel.decoder, reinterpret_cast<char*>(pcm + decoded), want, &bitstream);
    if (n < 0) Audio_Log(log, "ov_read error: %d\n", int32_t(n));
    if (n <= 0) break;
    decoded += n;
  }
  if (decoded != expected) {
    Audio_Log(log, "Ogg unexpected decompressed size: %d (expected: %d)\n", int32_t(decoded), int32_t(expected));
  }
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, channel.Format(), pcm, int32_t(decoded), channel.Rate());
  if (const ALenum code = alGetError()) Audio_Log(log, "OpenAL error: %d (%s)\n", code, "DecompressOgg: alBufferData");
  channel.Close();
  if (buffer == 0) {
    MemoryManager_Free(pcm);
    return 0;
  }
  alBufferOwnData(buffer);
  return buffer;
}
