# Sums a callgrind profile by object file.
#   awk -v own=/path/to/program -f callgrind_objects.awk callgrind.out
# prints one line: "total OWN MEDIA SYSTEM ALLOCS", where OWN counts the instructions
# (the first event, Ir) executed in `own` itself, SYSTEM those in the C and C++ run-time
# and the dynamic loader, MEDIA all other shared libraries, and ALLOCS the calls that
# code in `own` made to a memory allocator (C, C++ or the media libraries' own).
# With -v callers=1 it prints instead one line per calling function of `own`:
# "CALLS ALLOCATOR <- FUNCTION", most calls first.

function basename(path) { sub(/.*\//, "", path); return path }

# Names may be compressed: "(7) name" defines id 7, "(7)" alone refers to it.
function expand(text, table,    id) {
  if (match(text, /^\([0-9]+\)/)) {
    id = substr(text, 2, RLENGTH - 2)
    rest = substr(text, RLENGTH + 1)
    sub(/^ /, "", rest)
    if (rest != "") table[id] = rest
    return table[id]
  }
  return text
}

function kind(object,    name) {
  name = basename(object)
  if (object == own) return "own"
  if (name ~ /^(libc|libm|libstdc\+\+|libgcc_s|ld-linux|libpthread|libdl|librt)[.-]/ ||
      name ~ /^vgpreload/ || object == "???") return "system"
  return "media"
}

BEGIN {
  positions = 1
  allocator = "^(malloc|calloc|realloc|posix_memalign|aligned_alloc|operator new|" \
              "av_malloc|av_mallocz|av_calloc|av_realloc|av_strdup|av_frame_alloc|" \
              "av_packet_alloc|av_buffer_alloc|av_buffer_allocz)"
}

/^positions:/ { positions = NF - 1; next }
/^ob=/ { object = expand(substr($0, 4), objects); next }
/^cob=/ { expand(substr($0, 5), objects); next }
/^fn=/ { caller = expand(substr($0, 4), functions); next }
/^cfn=/ { callee = expand(substr($0, 5), functions); next }
/^calls=/ {
  split(substr($0, 7), call, " ")
  if (kind(object) == "own" && callee ~ allocator) {
    allocs += call[1]
    byCaller[callee " <- " caller] += call[1]
  }
  skipNext = 1  # the cost line after a call is the callee's inclusive cost
  next
}
/^[0-9+*-]/ {
  if (skipNext) { skipNext = 0; next }
  cost[kind(object)] += $(positions + 1)
  next
}

END {
  if (callers) {
    for (key in byCaller) printf "%d %s\n", byCaller[key], key | "sort -rn"
    exit
  }
  total = cost["own"] + cost["media"] + cost["system"]
  printf "%.0f %.0f %.0f %.0f %.0f\n", total, cost["own"], cost["media"], cost["system"], allocs
}
