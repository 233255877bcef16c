# Video engine benchmarks.
list(APPEND BRIMORA_BENCH_SOURCES video/SubtitleFilesBench.cpp video/VideoBackgroundBench.cpp
  video/PrivacyMasksBench.cpp video/EditCompositorBench.cpp video/EditExportBench.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_video_engine)
# Timeline waveforms of a recording.
list(APPEND BRIMORA_BENCH_SOURCES video/AudioWaveformsBench.cpp)
# Video converter benchmarks.
list(APPEND BRIMORA_BENCH_SOURCES video/VideoConvertBench.cpp video/VideoInspectBench.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_video_converter)
# Captions from speech.
list(APPEND BRIMORA_BENCH_SOURCES video/TranscriptionBench.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_video_transcription)
# The Studio Editor's preview: opening and exact seeks.
list(APPEND BRIMORA_BENCH_SOURCES video/EditorSeekBench.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_video_editor)
