"""Python binding of KelvoCluster, a Chinese text-clustering library.

    from kelvocluster import Clusterer

    with Clusterer() as c:
        c.add_file("a.txt")
        c.add_many(["足球比赛……", "股市行情……"], ids=["doc-2", "doc-3"])
        result = c.result()
    for cluster in result.clusters:
        print(cluster.id, cluster.size, cluster.label, cluster.documents)
    print(result.unclustered, result.labels_)
    for topic in result.overview().topics:    # topics, every document placed once
        print(topic.label, topic.size, topic.score, topic.documents)

    model = TopicModel(n_topics=10).fit(texts)  # topics in the shape of the usual tools
    print(model.labels_, model.topic_info(), model.predict(["新的文本"]))

``TopicModel`` stands on the host layer ``libKelvoHost.so.1``, as the
command-line tool does; ``Clusterer`` calls the clustering library's own
exports. The package loads the shared library ``libKelvoCluster.so.1`` with ctypes
and finds the library and the default lexicon where ``make install`` put
them, where a build left them (``$KELVO_BUILD_DIR``), or where the
arguments ``library=`` / ``lexicon=`` or the environment variables
``KELVO_LIBRARY`` / ``KELVO_LEXICON`` say. The library keeps one global
state per process and works in the current directory: see ``Clusterer``
for how the package deals with that.
"""

from ._cluster import Cluster
from ._clusterer import Clusterer
from ._defaults import DEFAULT_MAX_CLUSTERS, DEFAULT_MAX_DOCS
from ._errors import KelvoClusterError
from ._locate import find_lexicon, find_library
from ._model import TopicModel
from ._overview import Overview, Topic
from ._result import Result
from ._result_file import parse_result

__all__ = ["Clusterer", "TopicModel", "Cluster", "Result", "Overview", "Topic", "KelvoClusterError", "parse_result",
           "find_library", "find_lexicon", "DEFAULT_MAX_CLUSTERS", "DEFAULT_MAX_DOCS"]
__version__ = "1.0.0"
