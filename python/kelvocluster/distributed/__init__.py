"""KelvoCluster on a Dask cluster: the result of one machine, byte for byte.

    from distributed import Client
    from kelvocluster.distributed import cluster_corpus
    cluster_corpus(Client("tcp://host:8786"), ["corpus/"], "out.xml")

See ``python3 -m kelvocluster.distributed --help`` and docs/SCALING.md.
"""

from ._driver import (DEFAULT_BATCH_TOKENS, DEFAULT_MAX_CLUSTERS, DEFAULT_MAX_DOCS,
                      cluster_corpus)
from ._inputs import collect_inputs
from ._native import BatchError, find_lexicon

__all__ = ["cluster_corpus", "collect_inputs", "find_lexicon", "BatchError",
           "DEFAULT_BATCH_TOKENS", "DEFAULT_MAX_CLUSTERS", "DEFAULT_MAX_DOCS"]
