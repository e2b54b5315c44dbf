% The two MEX files, octave/Velmora.mex (joint block rule) and
% octave-mexglx/Velmora.mex (per-class rule), used by turns in one Octave
% session: each keeps its own behaviour on the same call, and neither run
% leaves anything behind that changes the next one.
c = velmora_case();
c.N = 21;   % reports in burn-in iterations 0, 10 and 20
runs = {'joint', 'perClass', 'joint', 'perClass'};
results = cell(size(runs));
texts = cell(size(runs));
for k = 1:numel(runs)
  use_velmora(runs{k});
  [results{k}, texts{k}] = call_velmora(c);
end
assert_same_bits(results_hex(results{3}), results_hex(results{1}), 'joint build, second turn');
assert_same_bits(results_hex(results{4}), results_hex(results{2}), 'per-class build, second turn');
assert(strcmp(texts{3}, texts{1}) && strcmp(texts{4}, texts{2}), 'a second turn printed other text');

% The joint rule's report: the iteration line, the alpha line, an empty
% line. The per-class report: the iteration line alone.
total = c.N + c.NS * c.LAG;
report = '(Burnin iteration: %d/%d, beta=[-0-9.]+, loglik=[-0-9.]+\n)';
alphaLine = '(alpha= ([-0-9.]+ ){3}\n\n)';
for iteration = [0 10 20]
  line = sprintf(report, iteration, total);
  assert(~isempty(regexp(texts{1}, [line alphaLine], 'once')), ...
         'joint build: no three-line report for iteration %d:\n%s', iteration, texts{1});
  assert(~isempty(regexp(texts{2}, [line '(Burnin|Obtain)'], 'once')), ...
         'per-class build: no one-line report for iteration %d:\n%s', iteration, texts{2});
end
assert(isempty(strfind(texts{2}, 'alpha=')), 'per-class build printed an alpha line');

% The joint rule writes one shared block back to every class; the
% per-class rule re-estimates each class's copy from its own documents.
shared = 1:c.TC(1);
jointAlpha = results{1}{4};
perClassAlpha = results{2}{4};
assert(isequal(jointAlpha{1}(shared), jointAlpha{2}(shared)), ...
       'joint build: the classes hold different shared blocks');
assert(~isequal(perClassAlpha{1}(shared), perClassAlpha{2}(shared)), ...
       'per-class build: the classes hold the same shared block');
