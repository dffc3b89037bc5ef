"""python3 -m kelvocluster.distributed [--scheduler tcp://HOST:PORT] [-r] INPUTS -o out.xml"""

from __future__ import annotations

import argparse
import sys
import time
from typing import Any, List, Optional

from ._driver import DEFAULT_BATCH_TOKENS, DEFAULT_MAX_CLUSTERS, DEFAULT_MAX_DOCS, cluster_corpus
from ._native import BatchError


def main(argv: Optional[List[str]] = None) -> int:
    parser = argparse.ArgumentParser(
        prog="python3 -m kelvocluster.distributed",
        description="Clusters text files on a Dask cluster; the result file is the one "
                    "'kelvocluster --output-encoding gb2312' writes for the same inputs.")
    parser.add_argument("inputs", nargs="+", metavar="INPUT", help="files or folders of *.txt")
    parser.add_argument("-o", "--output", required=True, help="the result file (GB2312 XML)")
    parser.add_argument("-r", "--recursive", action="store_true", help="enter subfolders")
    parser.add_argument("--scheduler", help="address of a running scheduler (tcp://HOST:PORT); "
                        "without it a local cluster on 127.0.0.1")
    parser.add_argument("--workers", type=int, default=3,
                        help="worker processes of the local cluster (default 3)")
    parser.add_argument("--max-clusters", type=int, default=DEFAULT_MAX_CLUSTERS)
    parser.add_argument("--max-docs", type=int, default=DEFAULT_MAX_DOCS)
    parser.add_argument("--partitions", type=int, help="default: 4 per worker thread")
    parser.add_argument("--batch-tokens", type=int, default=DEFAULT_BATCH_TOKENS,
                        help="tokens after which a batch ends (the library's: %(default)s)")
    parser.add_argument("--lexicon", help="lexicon folder, the same path on every worker")
    parser.add_argument("-q", "--quiet", action="store_true")
    args = parser.parse_args(argv)
    if args.max_clusters < 1 or args.max_docs < 1 or args.workers < 1:
        parser.error("--max-clusters, --max-docs and --workers must be positive")

    import distributed

    Client: Any = distributed.Client
    LocalCluster: Any = distributed.LocalCluster
    cluster: Any = None
    if args.scheduler:
        client = Client(args.scheduler)
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                               host="127.0.0.1", dashboard_address=":0")
        client = Client(cluster)
    problems: List[str] = []
    started = time.monotonic()
    try:
        taken = cluster_corpus(client, args.inputs, args.output, recursive=args.recursive,
                               max_clusters=args.max_clusters, max_docs=args.max_docs,
                               batch_tokens=args.batch_tokens, partitions=args.partitions,
                               lexicon=args.lexicon, problems=problems)
    except BatchError as error:
        print(f"kelvocluster.distributed: {error}", file=sys.stderr)
        return 1
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    for problem in problems:
        print(f"kelvocluster.distributed: {problem}", file=sys.stderr)
    if not args.quiet:
        print(f"{taken} documents clustered in {time.monotonic() - started:.2f} s",
              file=sys.stderr)
    return 0 if taken else 1


if __name__ == "__main__":
    sys.exit(main())
