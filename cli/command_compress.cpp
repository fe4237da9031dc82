// lexavo-cli compress / decompress: the framed block stream of bank files, standard input
// to standard output.
#include <memory>
#include <stdexcept>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/output_files.h"
#include "engine/bank/block_compressor.h"
#include "engine/base/memory_stream.h"

namespace lexavo::cli {
namespace {

constexpr const char* kCompressUsage =
    "Usage: lexavo-cli compress < IN > OUT\n"
    "\n"
    "Compresses standard input into the framed block stream that bank files are made of\n"
    "(frames of a 16-bit little-endian length and a block of up to 4096 input bytes) and\n"
    "writes it to standard output.\n"
    "\n"
    "  --help  show this help\n";

constexpr const char* kDecompressUsage =
    "Usage: lexavo-cli decompress < IN > OUT\n"
    "\n"
    "Expands a framed block stream (a bank file, or the output of lexavo-cli compress)\n"
    "from standard input to standard output. Malformed input is an error, and then\n"
    "nothing is written.\n"
    "\n"
    "  --help  show this help\n";

// Runs one direction of the compressor over standard input; writes the whole result only
// once it is known to be good.
template <bool kCompress>
int Run(const std::vector<std::string>& words) {
  const Arguments args(words, {});
  if (args.help_asked()) return ShowHelp(kCompress ? kCompressUsage : kDecompressUsage);
  if (!args.positional().empty()) throw UsageError("reads standard input only: no file arguments");

  const std::string input = ReadStandardInput();
  MemoryStream source(std::vector<std::uint8_t>(input.begin(), input.end()));
  MemoryStream dest;
  // The compressor's buffers are large; keep them off the stack.
  const auto compressor = std::make_unique<BlockCompressor>();
  const std::int64_t written =
      kCompress ? compressor->compress_stream(source, dest) : compressor->decompress_stream(source, dest);
  if (written < 0) {
    throw std::runtime_error(kCompress ? "standard input cannot be compressed"
                                       : "standard input is not a well-formed compressed stream");
  }
  const auto& bytes = dest.bytes();
  WriteStandardOutput(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return 0;
}

}  // namespace

const Command kCompressCommand{"compress", "compress standard input as bank files are", kCompressUsage, Run<true>};
const Command kDecompressCommand{"decompress", "expand a compressed stream from standard input", kDecompressUsage,
                                 Run<false>};

}  // namespace lexavo::cli
